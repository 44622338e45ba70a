// SPDX-License-Identifier: MIT
#include "GroupBox.h"
#include "LabeledEdit.h"
#include "MainWindowFixture.h"
#include "TForm4.h"
#include "TextInput.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using TextInput::Route;

namespace {

// Every text a state field passes through, starting with its current one.
class FieldHistory : public QObject
{
public:
    // The history begins with the text at the time of creation, so it has one entry before any
    // change. Create it before the edits it should record.
    explicit FieldHistory(StateField& field) : m_field(field), texts{field.text()}
    {
        // The lambda reads the field again at each signal. Passing this as context ends the
        // connection when the history is destroyed.
        connect(&field, &StateField::changed, this, [this] { texts.append(m_field.text()); });
    }

private:
    // Held by reference, so the field must outlive the history. In the tests the fixture is
    // declared first and therefore destroyed last.
    StateField& m_field;

public:
    QStringList texts;
};

// A file that cannot be opened and an empty one both give an empty array. Names are relative to
// the current directory, and line endings are not translated, so comparisons are byte for byte.
QByteArray readFile(const char* name)
{
    QFile file(QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTForm4 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout()
    {
        MainWindowFixture f;
        TForm4* form = f.form->Form4;
        QCOMPARE(form->windowTitle(), QStringLiteral("Configuración..."));
        QCOMPARE(form->size(), QSize(225, 257));
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));

        QCOMPARE(form->GroupBox1->title(), QStringLiteral(" Nodo "));
        QCOMPARE(form->GroupBox1->geometry(), QRect(8, 8, 209, 81));
        // The edits are children of their group box, so their geometry is relative to the box and
        // not to the window.
        QCOMPARE(form->LabeledEdit1->parentWidget(), form->GroupBox1);
        QCOMPARE(form->LabeledEdit1->geometry(), QRect(16, 40, 177, 21));
        QCOMPARE(form->LabeledEdit1->EditLabel->text(), QStringLiteral("Dirección IP"));
        QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("192.168.88.1"));

        QCOMPARE(form->GroupBox2->title(), QStringLiteral(" Historial "));
        QCOMPARE(form->GroupBox2->geometry(), QRect(8, 96, 209, 153));
        QCOMPARE(form->LabeledEdit2->parentWidget(), form->GroupBox2);
        QCOMPARE(form->LabeledEdit2->geometry(), QRect(16, 40, 161, 21));
        QCOMPARE(form->LabeledEdit2->EditLabel->text(),
                 QStringLiteral("Horario de Guardado: (23:50)"));
        QCOMPARE(form->LabeledEdit2->text(), QStringLiteral("23:50"));
        QCOMPARE(form->Label1->text(), QStringLiteral("Hs."));
        // The unit stands right after the time field, which ends at 16 + 161 = 177, leaving 3
        // pixels between them.
        QCOMPARE(form->Label1->pos(), QPoint(180, 44));
        QCOMPARE(form->LabeledEdit3->geometry(), QRect(16, 80, 177, 21));
        QCOMPARE(form->LabeledEdit3->EditLabel->text(), QStringLiteral("Directorio:"));
        // The directory is shown with the platform's own separators, so the expected text has to
        // be converted as well.
        QCOMPARE(form->LabeledEdit3->text(),
                 QDir::toNativeSeparators(QStringLiteral("./history/")));
        // The directory can be read but not edited, and its label is greyed with it.
        QVERIFY(!form->LabeledEdit3->isEnabled());
        QVERIFY(!form->LabeledEdit3->EditLabel->isEnabled());
        QCOMPARE(form->BitBtn1->text(), QStringLiteral("Guardar"));
        QCOMPARE(form->BitBtn1->geometry(), QRect(16, 112, 177, 25));
        QVERIFY(!form->BitBtn1->isDefault() && !form->BitBtn1->autoDefault());

        // Each label sits just above its field, and every text fits inside its group box.
        for (LabeledEdit* edit : {form->LabeledEdit1, form->LabeledEdit2, form->LabeledEdit3}) {
            QCOMPARE(edit->EditLabel->x(), edit->x());
            // bottom() is the label's last row, so adding 1 gives the first row below it, and 3 is
            // the gap. For a field at y 40 the label's last row is 36.
            QCOMPARE(edit->EditLabel->geometry().bottom() + 1 + 3, edit->y());
            // The group boxes are 209 wide, so a label may reach column 200 at most.
            QVERIFY(edit->EditLabel->geometry().right() < 209 - 8);
        }
        QVERIFY(form->Label1->geometry().right() < 209 - 2);
    }

    // A disabled widget takes no focus, so Tab goes from the time field directly to the button,
    // past LabeledEdit3.
    void tabOrderSkipsTheDisabledField()
    {
        MainWindowFixture f;
        TForm4* form = f.form->Form4;
        form->showInFront();
        QVERIFY(QTest::qWaitForWindowActive(form));
        form->LabeledEdit1->setFocus();
        QTest::keyClick(form->LabeledEdit1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->LabeledEdit2);
        QTest::keyClick(form->LabeledEdit2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->BitBtn1);
    }

    // The rows give, for each character, whether the address filter and the time filter let it
    // through. Slash and semicolon lie just outside the run from "0" to ":" in the character
    // table, so they catch a range that is off by one.
    void filters_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("address");
        QTest::addColumn<bool>("time");
        QTest::newRow("backspace") << QChar(8) << true << true;
        QTest::newRow("0") << QChar('0') << true << true;
        QTest::newRow("9") << QChar('9') << true << true;
        QTest::newRow("dot") << QChar('.') << true << false;
        QTest::newRow("colon") << QChar(':') << false << true;
        QTest::newRow("slash, below 0") << QChar('/') << false << false;
        QTest::newRow("semicolon, after colon") << QChar(';') << false << false;
        QTest::newRow("comma") << QChar(',') << false << false;
        QTest::newRow("minus") << QChar('-') << false << false;
        QTest::newRow("space") << QChar(' ') << false << false;
        QTest::newRow("a") << QChar('a') << false << false;
        QTest::newRow("H") << QChar('H') << false << false;
        QTest::newRow("a acute") << QChar(0xe1) << false << false;
        QTest::newRow("enter") << QChar(13) << false << false;
        QTest::newRow("escape") << QChar(27) << false << false;
        QTest::newRow("null") << QChar(0) << false << false;
    }
    void filters()
    {
        QFETCH(QChar, key);
        QFETCH(bool, address);
        QFETCH(bool, time);
        // The handlers take the key by reference and reject it by overwriting it with the null
        // character. The copy keeps the original for the comparison and for the second handler.
        QChar filtered = key;
        TForm4::LabeledEdit1OnKeyPress(filtered);
        QCOMPARE(filtered, address ? key : QChar());
        filtered = key;
        TForm4::Edit2F2OnKeyPress(filtered);
        QCOMPARE(filtered, time ? key : QChar());
        // Control characters are checked in the handlers alone; they cannot be typed into a field
        // as text.
        if (!key.isPrint())
            return;
        MainWindowFixture f;
        TForm4* form = f.form->Form4;
        // Both fields have to be emptied first. The default 23:50 already fills the five
        // characters of the time field, so even a permitted key would be dropped.
        form->LabeledEdit1->clear();
        form->LabeledEdit2->clear();
        TextInput::type(form->LabeledEdit1, QString(key));
        TextInput::type(form->LabeledEdit2, QString(key));
        QCOMPARE(form->LabeledEdit1->text(), address ? QString(key) : QString());
        QCOMPARE(form->LabeledEdit2->text(), time ? QString(key) : QString());
    }

    // The same text is sent to both fields, with one expected result for each. In the last row,
    // cutting to 15 characters before filtering would leave "IP 192.168.100." and so an incomplete
    // address; filtering first leaves all 15 characters of it. For the time, the remaining digits
    // are cut to five, 19216.
    void textArrivingOtherwiseIsFiltered_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("time");
        QTest::newRow("paste path") << Route::Paste << "../../x"
                                    << "...."
                                    << "";
        QTest::newRow("paste accents") << Route::Paste << "\u00c1b-1"
                                       << "1"
                                       << "1";
        // The address loses just the colon. The time loses the dots, which leaves 10001:8080, and
        // is then cut to five characters.
        QTest::newRow("paste Ctrl+V") << Route::PasteKey << "10.0.0.1:8080"
                                      << "10.0.0.18080"
                                      << "10001";
        QTest::newRow("drop") << Route::Drop << "23h50"
                              << "2350"
                              << "2350";
        QTest::newRow("dead key") << Route::InputMethod << "\u00e1"
                                  << ""
                                  << "";
        // The first character is a full-width digit one. Unicode counts it as a digit, yet it must
        // be dropped, so the filter has to accept the plain digits 0 to 9 and not whatever is
        // classed as a digit.
        QTest::newRow("input method") << Route::InputMethod << "\uff11 1:2.3"
                                      << "12.3"
                                      << "1:23";
        // The limit applies to what is left after filtering.
        QTest::newRow("long paste") << Route::Paste << "IP 192.168.100.200 (oficina)"
                                    << "192.168.100.200"
                                    << "19216";
    }
    void textArrivingOtherwiseIsFiltered()
    {
        QFETCH(Route, route);
        QFETCH(QString, text);
        QFETCH(QString, address);
        QFETCH(QString, time);
        MainWindowFixture f;
        TForm4* form = f.form->Form4;
        form->LabeledEdit1->clear();
        form->LabeledEdit2->clear();
        TextInput::deliver(form->LabeledEdit1, route, text);
        TextInput::deliver(form->LabeledEdit2, route, text);
        QCOMPARE(form->LabeledEdit1->text(), address);
        QCOMPARE(form->LabeledEdit2->text(), time);
        // The main window must receive the filtered text, not what was delivered.
        QCOMPARE(f.form->LabeledEdit1.text(), address);
        QCOMPARE(f.form->Edit6.text(), time);
    }

    void maximumLengths()
    {
        MainWindowFixture f;
        TForm4* form = f.form->Form4;
        // The spy has to exist before the keys are sent, or a change would go unseen.
        QSignalSpy changes(form->LabeledEdit2, &QLineEdit::textChanged);
        // The default address has 12 characters and the limit is 15, so the last of these four
        // keys is dropped.
        TextInput::type(form->LabeledEdit1, QStringLiteral("0123")); // 12 + 3 = 15
        QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("192.168.88.1012"));
        TextInput::type(form->LabeledEdit2, QStringLiteral("1"));
        QCOMPARE(form->LabeledEdit2->text(), QStringLiteral("23:50"));
        QCOMPARE(changes.count(), 0); // a key with no room changes nothing
        // A paste into the middle of a full field keeps the field as it was.
        form->LabeledEdit2->setCursorPosition(2);
        // All of the paste is refused: nothing already in the field is pushed out at the end, and
        // the cursor does not move.
        TextInput::deliver(form->LabeledEdit2, Route::Paste, QStringLiteral("99"));
        QCOMPARE(form->LabeledEdit2->text(), QStringLiteral("23:50"));
        QCOMPARE(form->LabeledEdit2->cursorPosition(), 2);
        // Typing over a selection replaces it.
        form->LabeledEdit2->setSelection(0, 2);
        // The selection makes room even in a full field: the two selected characters go and one
        // comes in, which leaves four.
        TextInput::type(form->LabeledEdit2, QStringLiteral("0"));
        QCOMPARE(form->LabeledEdit2->text(), QStringLiteral("0:50"));
    }

    // Copying happens on a change, and at the start there has been none, so both sides must begin
    // with the same values on their own.
    void bothWindowsStartEqualWithoutACopy()
    {
        MainWindowFixture f;
        QCOMPARE(f.form->LabeledEdit1.text(), f.form->Form4->LabeledEdit1->text());
        QCOMPARE(f.form->Edit6.text(), f.form->Form4->LabeledEdit2->text());
    }

    void everyChangeIsCopiedWholeAndUnchecked()
    {
        MainWindowFixture f;
        TForm4* form = f.form->Form4;
        // Both histories are attached before the first edit, so that they hold the default as well
        // as each step after it.
        FieldHistory saveTime(f.form->Edit6);
        FieldHistory node(f.form->LabeledEdit1);

        form->LabeledEdit2->selectAll();
        QTest::keyClick(form->LabeledEdit2, Qt::Key_Backspace);
        TextInput::type(form->LabeledEdit2, QStringLiteral("23:50"));
        // Seven entries: the default, the empty text after Backspace, and one for each of the five
        // keys. Half-typed times such as "23:" reach the main window too.
        QCOMPARE(saveTime.texts, (QStringList{"23:50", "", "2", "23", "23:", "23:5", "23:50"}));

        form->LabeledEdit2->clear();
        // Only characters and length are restricted, so a time that no clock shows is copied like
        // any other.
        TextInput::type(form->LabeledEdit2, QStringLiteral("99:9"));
        QCOMPARE(f.form->Edit6.text(), QStringLiteral("99:9"));

        form->LabeledEdit1->selectAll();
        QTest::keyClick(form->LabeledEdit1, Qt::Key_Delete);
        QCOMPARE(f.form->LabeledEdit1.text(), QString()); // empty node address at once
        TextInput::type(form->LabeledEdit1, QStringLiteral("10.1"));
        // Six entries: the default, the empty text, and one for each of the four keys. The size
        // check below relies on this number.
        QCOMPARE(node.texts, (QStringList{"192.168.88.1", "", "1", "10", "10.", "10.1"}));

        // A discarded key raises no change in the main window either.
        TextInput::type(form->LabeledEdit1, QStringLiteral("x"));
        QCOMPARE(node.texts.size(), 6);
    }

    // The graph view and the capture read the main window's field, so the new address is the
    // one the next double-click uses.
    void nodeAddressTakesEffectAtOnce()
    {
        MainWindowFixture f;
        TForm4* form = f.form->Form4;
        f.form->show();
        // The button of the main window opens Form4, here by a real click; other tests call its
        // handler directly.
        f.form->BitBtn2->click();
        QVERIFY(form->isVisible());
        form->LabeledEdit1->setFocus();
        form->LabeledEdit1->selectAll();
        // The first key replaces the selected address, and the rest follow it.
        TextInput::type(form->LabeledEdit1, QStringLiteral("127.0.0.1"));
        QCOMPARE(f.form->LabeledEdit1.text(), QStringLiteral("127.0.0.1"));
        QVERIFY(form->isVisible()); // before "Guardar"
    }

    void guardarHidesAndStoresTheValues()
    {
        MainWindowFixture f;
        TForm4* form = f.form->Form4;
        f.form->BitBtn2Click();
        form->LabeledEdit2->setText(QStringLiteral("07:30"));
        // The spies start after the edit, which has already been copied. A count of zero therefore
        // shows that the button itself does not send the values again.
        QSignalSpy node(&f.form->LabeledEdit1, &StateField::changed);
        QSignalSpy saveTime(&f.form->Edit6, &StateField::changed);
        form->BitBtn1->click();
        QVERIFY(!form->isVisible());
        QCOMPARE(f.form->Edit6.text(), QStringLiteral("07:30"));
        QCOMPARE(node.count() + saveTime.count(), 0);
        // The listing must hold this one file, so a temporary file left behind by the write would
        // fail here.
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"configuracion.ini"});
        // The layout is exact: the node first, then the time, one name=value pair on each line,
        // with a line feed after the last.
        QCOMPARE(readFile("configuracion.ini"), QByteArray("nodo=192.168.88.1\nhorario=07:30\n"));
    }

    void enterAndEscapeDoNothing()
    {
        MainWindowFixture f;
        TForm4* form = f.form->Form4;
        form->showInFront();
        QVERIFY(QTest::qWaitForWindowActive(form));
        for (LabeledEdit* edit : {form->LabeledEdit1, form->LabeledEdit2}) {
            edit->setFocus();
            const QString before = edit->text();
            // In a dialog these keys would press a default button or close the window, so the
            // window is checked after them as well as the text.
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(edit, key);
            QCOMPARE(edit->text(), before);
            QVERIFY(form->isVisible());
        }
    }

    void closingHidesAndKeepsTheValues()
    {
        MainWindowFixture f;
        TForm4* form = f.form->Form4;
        f.form->show();
        f.form->BitBtn2Click();
        form->LabeledEdit1->setText(QStringLiteral("10.0.0.1"));
        // Closing has to leave the form alive, since the main window shows the same one again
        // below.
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        QVERIFY(f.form->isVisible());
        f.form->BitBtn2Click();
        QVERIFY(form->isVisible());
        QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("10.0.0.1"));
    }

    // The rows are three ways of leaving the edited window. The last does nothing to it, so saving
    // is left to the end of the program.
    void valuesLastUntilTheNextRun_data()
    {
        QTest::addColumn<QString>("howHidden"); // "guardar", "close box", or "program end"
        QTest::newRow("Guardar") << "guardar";
        QTest::newRow("close box") << "close box";
        QTest::newRow("window still open at program end") << "program end";
    }
    void valuesLastUntilTheNextRun()
    {
        QFETCH(QString, howHidden);
        MainWindowFixture f;
        TForm4* form = f.form->Form4;
        f.form->show();
        f.form->BitBtn2Click();
        form->LabeledEdit1->selectAll();
        TextInput::type(form->LabeledEdit1, QStringLiteral("10.0.0.1"));
        form->LabeledEdit2->selectAll();
        TextInput::type(form->LabeledEdit2, QStringLiteral("06:00"));
        if (howHidden == QLatin1String("guardar"))
            form->BitBtn1->click();
        else if (howHidden == QLatin1String("close box"))
            QVERIFY(form->close());
        // Guardar and the close box both write the file at once. With the window still open
        // nothing has been written yet, so there the file must come from closing the main window.
        QCOMPARE(QFile::exists(QStringLiteral("configuracion.ini")),
                 howHidden != QLatin1String("program end"));
        // Closing the main window asks a question, so the answer must be queued before close() is
        // called.
        f.notices.answerNext(NoticeAnswer::Yes);
        QVERIFY(f.form->close());
        const QByteArray catalogue = readFile("queues.qvx");

        // The new window is built before the assignment destroys the old one, so the values have
        // to be on disk once close() returns and not just after destruction. The local pointer
        // form belongs to the old window and must not be used from here on.
        f.form = std::make_unique<TForm1>(Services{f.notices, f.clock});
        QCOMPARE(f.form->Form4->LabeledEdit1->text(), QStringLiteral("10.0.0.1"));
        QCOMPARE(f.form->Form4->LabeledEdit2->text(), QStringLiteral("06:00"));
        QCOMPARE(f.form->LabeledEdit1.text(), QStringLiteral("10.0.0.1"));
        QCOMPARE(f.form->Edit6.text(), QStringLiteral("06:00"));
        // Starting again must leave the queue file exactly as the first run left it.
        QCOMPARE(readFile("queues.qvx"), catalogue);

        // The first keystroke extends the stored text, not the default.
        TextInput::type(f.form->Form4->LabeledEdit1, QStringLiteral("0"));
        QCOMPARE(f.form->LabeledEdit1.text(), QStringLiteral("10.0.0.10"));
    }

    // A run in which nothing was edited leaves no settings file behind.
    void unchangedValuesAreNotWrittenAtProgramEnd()
    {
        MainWindowFixture f;
        f.notices.answerNext(NoticeAnswer::Yes);
        f.form->show();
        QVERIFY(f.form->close());
        QVERIFY(!QFile::exists(QStringLiteral("configuracion.ini")));
    }

    void aFailedWriteIsShownOncePerRun()
    {
        MainWindowFixture f;
        QVERIFY(QDir().mkdir(QStringLiteral("configuracion.ini"))); // cannot be replaced by a file
        TForm4* form = f.form->Form4;
        // Both rounds fail to save, but the second must stay silent, so a single notice is
        // expected afterwards.
        for (const QString& time : {QStringLiteral("06:00"), QStringLiteral("07:00")}) {
            f.form->BitBtn2Click();
            form->LabeledEdit2->setText(time);
            form->BitBtn1->click();
        }
        QCOMPARE(f.notices.shown().size(), 1);
        QVERIFY(f.notices.shown().first().text.startsWith(QStringLiteral("Cannot create file")));
        QCOMPARE(f.notices.shown().first().icon, NoticeIcon::Error);
        // The failed save does not undo the edit; the later value stays in use for this run.
        QCOMPARE(f.form->Edit6.text(), QStringLiteral("07:00"));
        f.notices.answerNext(NoticeAnswer::Yes);
        f.form->show();
        QVERIFY(f.form->close()); // the program still ends
        // The second notice is the question asked on closing. The values are still unsaved at that
        // point, yet no further error is shown.
        QCOMPARE(f.notices.shown().size(), 2);
    }
};

QTEST_MAIN(TestTForm4)
#include "tst_tform4.moc"
