// SPDX-License-Identifier: MIT
#include "TForm2.h"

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

TForm2::TForm2(QueueListModel& queues, QWidget* owner)
    : SecondaryWindow(QStringLiteral("Agregar Cliente"), QSize(225, 233), owner), m_queues(queues)
{
    GroupBox1 = new GroupBox(QStringLiteral("Agregar Cliente"), QRect(8, 8, 209, 217), this);

    LabeledEdit1 =
        new LabeledEdit(QStringLiteral("Name (Simple Queue)"), QRect(8, 32, 193, 21), GroupBox1);
    KeyPressFilter::attach(LabeledEdit1, &TForm2::LabeledEdit1OnKeyPress);

    Label1 = new QLabel(QStringLiteral("Referencia de Caracteres Especiales:"), GroupBox1);
    Label1->move(8, 64);
    fitWidth(Label1, 193); // as wide as the fields below it

    Memo1 = new QPlainTextEdit(referenceLines(), GroupBox1);
    Memo1->setGeometry(8, 80, 193, 97);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);

    // Neither default nor auto-default: Enter in the name field adds nothing.
    BitBtn1 = new QPushButton(QStringLiteral("Agregar a Queues"), GroupBox1);
    BitBtn1->setGeometry(8, 184, 193, 25);
    BitBtn1->setAutoDefault(false);

    setTabOrder(LabeledEdit1, BitBtn1);
    setTabOrder(BitBtn1, Memo1);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
}

void TForm2::LabeledEdit1OnKeyPress(QChar& key)
{
    const char16_t c = key.unicode();
    if (c != u'\b' && !(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'z'))
        key = QChar();
}

void TForm2::BitBtn1Click()
{
    // The filter lets only ASCII through, so the bytes are the same in any local encoding.
    QueueCommands::addQueue(m_queues, LabeledEdit1->text().toLocal8Bit());
    Q_EMIT queueAdded();
}
