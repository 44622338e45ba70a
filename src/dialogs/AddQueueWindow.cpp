// SPDX-License-Identifier: MIT
#include "AddQueueWindow.h"

#include "GroupBox.h"
#include "KeyPressFilter.h"
#include "LabeledEdit.h"
#include "QueueCommands.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Percent codes for the names the router knows; the user may edit them, nothing reads them.
QString referenceLines()
{
    return QStringList{QStringLiteral("/ = %2F"),
                       QStringLiteral("\\ = %5C"),
                       QStringLiteral(": = %3A"),
                       QStringLiteral("* = %2A"),
                       QStringLiteral("? = %3F"),
                       QStringLiteral("| = %7C"),
                       QStringLiteral("ñ = %F1"),
                       QString(),
                       QStringLiteral("< = Codificación no permitida"),
                       QStringLiteral("> = Codificación no permitida"),
                       QStringLiteral("\" = Codificación no permitida")}
        .join(QLatin1Char('\n'));
}

// The window was laid out for Tahoma; a wider fallback font is narrowed rather than clipped.
void fitWidth(QLabel* label, int room)
{
    label->adjustSize();
    if (label->width() <= room)
        return;
    QFont narrow = label->font();
    narrow.setStretch(QFont::SemiCondensed);
    label->setFont(narrow);
    label->adjustSize();
}

} // namespace

AddQueueWindow::AddQueueWindow(QueueListModel& queues, const WorkDirectory& directory,
                               QWidget* owner)
    : SecondaryWindow(QStringLiteral("Agregar Cliente"), QSize(225, 233), owner), m_queues(queues),
      m_directory(directory)
{
    queueBox = new GroupBox(QStringLiteral("Agregar Cliente"), QRect(8, 8, 209, 217), this);

    nameEdit =
        new LabeledEdit(QStringLiteral("Name (Simple Queue)"), QRect(8, 32, 193, 21), queueBox);
    KeyPressFilter::attach(nameEdit, &AddQueueWindow::filterNameKey);

    referenceLabel = new QLabel(QStringLiteral("Referencia de Caracteres Especiales:"), queueBox);
    referenceLabel->move(8, 64);
    fitWidth(referenceLabel, 193); // as wide as the fields below it

    referenceText = new QPlainTextEdit(referenceLines(), queueBox);
    referenceText->setGeometry(8, 80, 193, 97);
    referenceText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    referenceText->setTabChangesFocus(true);

    // Neither default nor auto-default: Enter in the name field adds nothing.
    addButton = new QPushButton(QStringLiteral("Agregar a Queues"), queueBox);
    addButton->setGeometry(8, 184, 193, 25);
    addButton->setAutoDefault(false);

    setTabOrder(nameEdit, addButton);
    setTabOrder(addButton, referenceText);

    connect(addButton, &QPushButton::clicked, this, &AddQueueWindow::onAddClicked);
}

void AddQueueWindow::filterNameKey(QChar& key, QStringView)
{
    const char16_t c = key.unicode();
    if (c != u'\b' && !(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'z'))
        key = QChar();
}

void AddQueueWindow::onAddClicked()
{
    // The filter lets only ASCII through, so the bytes are the same in any local encoding.
    QueueCommands::addQueue(m_queues, m_directory, nameEdit->text().toLocal8Bit());
    Q_EMIT queueAdded();
}
