// SPDX-License-Identifier: MIT
#include "ConfigurationWindow.h"

#include "GroupBox.h"
#include "HistoryNames.h"
#include "KeyPressFilter.h"
#include "LabeledEdit.h"
#include "NodeAddress.h"
#include "RouterSettings.h"

#include <QCheckBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>

ConfigurationWindow::ConfigurationWindow(RouterSettings& settings, QWidget* owner)
    : SecondaryWindow(QStringLiteral("Configuración..."), QSize(225, 281), owner),
      m_settings(settings)
{
    nodeBox = new GroupBox(QStringLiteral(" Nodo "), QRect(8, 8, 209, 81), this);
    nodeEdit = new LabeledEdit(QStringLiteral("Dirección IP"), QRect(16, 40, 177, 21), nodeBox);
    nodeEdit->setText(settings.node());
    KeyPressFilter::attach(nodeEdit, &ConfigurationWindow::filterNodeKey, NodeAddress::MaxLength);

    historyBox = new GroupBox(QStringLiteral(" Historial "), QRect(8, 96, 209, 153), this);
    saveTimeEdit = new LabeledEdit(QStringLiteral("Horario de Guardado: (23:50)"),
                                   QRect(16, 40, 161, 21), historyBox);
    saveTimeEdit->setText(settings.saveTime());
    KeyPressFilter::attach(saveTimeEdit, &ConfigurationWindow::filterSaveTimeKey,
                           SettingsFile::SaveTimeMaxLength);
    hoursLabel = new QLabel(QStringLiteral("Hs."), historyBox);
    hoursLabel->move(180, 44);
    hoursLabel->adjustSize();
    historyDirectoryEdit =
        new LabeledEdit(QStringLiteral("Directorio:"), QRect(16, 80, 177, 21), historyBox);
    historyDirectoryEdit->setText(QString::fromLatin1(HistoryDirectory({})));
    historyDirectoryEdit->setEnabled(false);

    // Neither default nor auto-default: Enter in a field does nothing.
    saveButton = new QPushButton(QStringLiteral("Guardar"), historyBox);
    saveButton->setGeometry(16, 112, 177, 25);
    saveButton->setAutoDefault(false);

    httpsCheck = new QCheckBox(QStringLiteral("Usar HTTPS"), this);
    httpsCheck->setGeometry(8, 256, 209, 17);
    httpsCheck->setChecked(settings.httpsWanted());

    setTabOrder(nodeEdit, saveTimeEdit);
    setTabOrder(saveTimeEdit, historyDirectoryEdit);
    setTabOrder(historyDirectoryEdit, saveButton);
    setTabOrder(saveButton, httpsCheck);

    // Connected after the initial texts: both windows start equal without a copy.
    connect(nodeEdit, &QLineEdit::textChanged, this, &ConfigurationWindow::onNodeEdited);
    connect(saveTimeEdit, &QLineEdit::textChanged, this, &ConfigurationWindow::onSaveTimeEdited);
    connect(saveButton, &QPushButton::clicked, this, &ConfigurationWindow::onSaveClicked);
    connect(httpsCheck, &QCheckBox::toggled, &settings, &RouterSettings::setHttpsWanted);
    // A key declined unticks the box.
    connect(&settings, &RouterSettings::httpsWantedChanged, httpsCheck, &QCheckBox::setChecked);
    // An address that could not be used gives way to the last one that could.
    connect(&settings, &RouterSettings::nodeChanged, this, [this] {
        if (nodeEdit->text() != m_settings.node())
            nodeEdit->setText(m_settings.node());
    });
}

void ConfigurationWindow::filterNodeKey(QChar& key, QStringView text)
{
    if (key != u'\b' && !NodeAddress::mayJoin(key, text))
        key = QChar();
}

void ConfigurationWindow::filterSaveTimeKey(QChar& key, QStringView)
{
    if (key != u'\b' && !SettingsFile::isSaveTimeCharacter(key))
        key = QChar();
}

void ConfigurationWindow::onNodeEdited()
{
    m_settings.setNode(nodeEdit->text());
}

void ConfigurationWindow::onSaveTimeEdited()
{
    m_settings.setSaveTime(saveTimeEdit->text());
}

void ConfigurationWindow::onSaveClicked()
{
    hide();
}

void ConfigurationWindow::hideEvent(QHideEvent* event)
{
    SecondaryWindow::hideEvent(event);
    if (!event->spontaneous())
        Q_EMIT hidden();
}
