// SPDX-License-Identifier: MIT
#include "JpegDecoder.h"
#include "ManualClock.h"
#include "RecordingUrlOpener.h"
#include "ScriptedNotices.h"
#include "TForm1.h"
#include "TForm3.h"
#include "TemporaryWorkDir.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// The base address has no trailing slash, so the expected addresses below add a path that starts
// with one, as in Site + "/help/".
const QString Site = QStringLiteral("https://www.velmora.example");

// qRgb() sets alpha to 255, which is also what QImage::pixel() reports for an RGB32 image, so the
// two can be compared as plain numbers.
QRgb white()
{
    return qRgb(255, 255, 255);
}

// The main window, whose About window is the one under test, in a directory of its own.
struct MainWindow
{
    // Members are built from top to bottom and destroyed in reverse. The main window comes last
    // because it is given the notices, the clock and the opener's address, and so must not outlive
    // them.
    TemporaryWorkDir dir;
    ScriptedNotices notices;
    ManualClock clock{QDateTime(QDate(2024, 5, 6), QTime(10, 15))};
    RecordingUrlOpener opener;
    TForm1 main{{.notices = notices, .clock = clock, .urlOpener = &opener}};
};

} // namespace

// Most tests build the form on its own, passing a title, a version, a recording opener and no
// parent. The first test after the text checks and the last one use MainWindow instead, because
// they look at how the main window creates, names and shows its own About window.
class TestTForm3 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsSetAtCreation_data();
    void textsSetAtCreation();
    void titleAndLabelFollowMainWindow();
    void layout();
    void labelsAreNotClipped();
    void buttonsOnScreenAndTabOrder();
    void noDefaultOrCancelButton();
    void buttonsOpenSitePages_data();
    void buttonsOpenSitePages();
    void pictureDrawnUnscaledOnWhite();
    void closingHidesAndKeepsPlace();
    void repeatedShowKeepsOneWindowInFront();
};

// The registered sign belongs to the label and not to the title, which is why the two expected
// texts have separate columns.
void TestTForm3::textsSetAtCreation_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::newRow("version") << QStringLiteral("v1.0.0.90")
                             << QStringLiteral("Velmora Quorvex v1.0.0.90")
                             << QStringLiteral("Velmora® Quorvex v1.0.0.90");
    // With a null version both texts keep the space that would have separated it, so the expected
    // strings end in a blank.
    QTest::newRow("no version") << QString() << QStringLiteral("Velmora Quorvex ")
                                << QStringLiteral("Velmora® Quorvex ");
}

void TestTForm3::textsSetAtCreation()
{
    QFETCH(QString, version);
    QFETCH(QString, title);
    QFETCH(QString, label);
    RecordingUrlOpener opener;
    // The title is handed over complete, while the label has to be put together by the form from
    // the version. The two comparisons below therefore check different things: one that the title
    // is passed through, the other that the label is composed.
    TForm3 form(QStringLiteral("Velmora Quorvex ") + version, version, opener, nullptr);
    QCOMPARE(form.windowTitle(), title);
    QCOMPARE(form.Label1->text(), label);
    QVERIFY(form.Label1->font().bold());
    QVERIFY(!form.Label2->font().bold());
    QVERIFY(!form.Label3->font().bold());
    // The wording of these two labels is left open; they only have to say something.
    QVERIFY(!form.Label2->text().isEmpty());
    QVERIFY(!form.Label3->text().isEmpty());
}

void TestTForm3::titleAndLabelFollowMainWindow()
{
    MainWindow fixture;
    QVERIFY(fixture.dir.isValid());
    TForm1& main = fixture.main;
    const ScriptedNotices& notices = fixture.notices;
    const RecordingUrlOpener& opener = fixture.opener;
    // Starting the main window in a fresh directory must not raise a notice.
    QCOMPARE(notices.shown().size(), 0);
    // The literal pins the text itself, and the next comparison ties it to the main window's
    // title, so a change to just one of them fails.
    QCOMPARE(main.Form3->windowTitle(), QStringLiteral("Velmora Quorvex v1.0.0.90"));
    QCOMPARE(main.Form3->windowTitle(), main.windowTitle());
    QCOMPARE(main.Form3->Label1->text(), QStringLiteral("Velmora® Quorvex v1.0.0.90"));
    QVERIFY(!main.Form3->isVisible());
    // The opener given to the main window is the one the About window uses.
    main.Form3->BitBtn3Click();
    QCOMPARE(opener.opened, QList<QUrl>{QUrl(Site + QStringLiteral("/"))});
}

void TestTForm3::layout()
{
    RecordingUrlOpener opener;
    TForm3 form(QStringLiteral("t"), QStringLiteral("v1"), opener, nullptr);
    QCOMPARE(form.size(), QSize(366, 214));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.Image1->geometry(), QRect(8, 8, 353, 105));
    // Only positions are compared for the labels, since their sizes depend on the font;
    // labelsAreNotClipped() checks that the text fits.
    QCOMPARE(form.Label1->pos(), QPoint(16, 112));
    QCOMPARE(form.Label2->pos(), QPoint(16, 136));
    QCOMPARE(form.Label3->pos(), QPoint(16, 152));
    // Neighbouring buttons share one column of pixels: the first covers x 16 to 128 and the next
    // starts at 128, and likewise at 240.
    QCOMPARE(form.BitBtn1->geometry(), QRect(16, 176, 113, 25));
    QCOMPARE(form.BitBtn3->geometry(), QRect(128, 176, 113, 25));
    QCOMPARE(form.BitBtn2->geometry(), QRect(240, 176, 113, 25));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
}

void TestTForm3::labelsAreNotClipped()
{
    RecordingUrlOpener opener;
    TForm3 form(QStringLiteral("t"), QStringLiteral("v1.0.0.90"), opener, nullptr);
    // QVERIFY2 prints the label's text on failure, which tells which of the three did not fit.
    for (QLabel* label : {form.Label1, form.Label2, form.Label3}) {
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(label->text()));
        // right() is the last column inside the label, so in a window 366 wide it may be 357 at
        // most, leaving a margin of 8 pixels.
        QVERIFY2(label->geometry().right() < form.width() - 8, qPrintable(label->text()));
    }
}

void TestTForm3::buttonsOnScreenAndTabOrder()
{
    RecordingUrlOpener opener;
    TForm3 form(QStringLiteral("t"), QString(), opener, nullptr);
    // The list starts out of order on purpose, so that the sort by x, and not the order written
    // here, decides what is compared with the expected captions.
    QList<QPushButton*> onScreen = {form.BitBtn2, form.BitBtn3, form.BitBtn1};
    std::sort(onScreen.begin(), onScreen.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    QStringList texts;
    for (QPushButton* button : onScreen)
        texts << button->text();
    QCOMPARE(texts, (QStringList{QStringLiteral("Licencia"), QStringLiteral("Sitio Web"),
                                 QStringLiteral("Ayuda")}));

    form.showInFront();
    // QApplication::focusWidget() is null until a window of the program is active, and the loop
    // below dereferences it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.BitBtn1->setFocus();
    QStringList tabbed;
    // The caption is noted before Tab is pressed, so the third press goes beyond the last button
    // and must wrap round to BitBtn1. The tab order differs from the order on screen: "Ayuda"
    // comes second although it is the rightmost.
    for (int i = 0; i < 3; ++i) {
        tabbed << qobject_cast<QPushButton*>(QApplication::focusWidget())->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(tabbed, (QStringList{QStringLiteral("Licencia"), QStringLiteral("Ayuda"),
                                  QStringLiteral("Sitio Web")}));
    QCOMPARE(QApplication::focusWidget(), form.BitBtn1);
}

void TestTForm3::noDefaultOrCancelButton()
{
    RecordingUrlOpener opener;
    TForm3 form(QStringLiteral("t"), QString(), opener, nullptr);
    // Both properties matter: Qt turns autoDefault on by itself for a button inside a dialog, and
    // such a button reacts to Enter once it has the focus.
    for (QPushButton* button : {form.BitBtn1, form.BitBtn2, form.BitBtn3})
        QVERIFY(!button->isDefault() && !button->autoDefault());
    form.showInFront();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.BitBtn2->setFocus();
    // Return is the main key and Enter the one on the number pad. Neither may press the focused
    // button, which would record an address, and Escape may not close the window.
    QTest::keyClick(form.BitBtn2, Qt::Key_Return);
    QTest::keyClick(form.BitBtn2, Qt::Key_Enter);
    QTest::keyClick(form.BitBtn2, Qt::Key_Escape);
    QVERIFY(opener.opened.isEmpty());
    QVERIFY(form.isVisible());
}

void TestTForm3::buttonsOpenSitePages_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("address");
    QTest::newRow("Licencia") << QStringLiteral("Licencia") << Site + QStringLiteral("/eula/");
    QTest::newRow("Sitio Web") << QStringLiteral("Sitio Web") << Site + QStringLiteral("/");
    QTest::newRow("Ayuda") << QStringLiteral("Ayuda") << Site + QStringLiteral("/help/");
}

// The button is looked up by its caption rather than by member name, so the test proves that what
// the user reads leads to the matching address.
void TestTForm3::buttonsOpenSitePages()
{
    QFETCH(QString, caption);
    QFETCH(QString, address);
    RecordingUrlOpener opener;
    TForm3 form(QStringLiteral("t"), QString(), opener, nullptr);
    form.showInFront();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // It stays null if no caption matches, and the check after the loop then fails before the
    // click.
    QPushButton* button = nullptr;
    for (QPushButton* candidate : {form.BitBtn1, form.BitBtn2, form.BitBtn3})
        if (candidate->text() == caption)
            button = candidate;
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // Comparing the whole list also catches a click that opens its page twice.
    QCOMPARE(opener.opened, QList<QUrl>{QUrl(address)});
    QVERIFY(form.isVisible());
}

void TestTForm3::pictureDrawnUnscaledOnWhite()
{
    QFile file(QStringLiteral(":/velmora/about.jpg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<QImage> picture = JpegDecoder::decode(file.readAll(), nullptr);
    QVERIFY(picture);
    // The sample points below rest on this size: 349 and 97 are the last column and row.
    QCOMPARE(picture->size(), QSize(350, 98));

    RecordingUrlOpener opener;
    TForm3 form(QStringLiteral("t"), QString(), opener, nullptr);
    form.showInFront();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // grab() renders the form with its children. RGB32 gives opaque pixel values that can be
    // compared with white().
    const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(366, 214));
    // The four corners and the centre are compared at an offset of (8, 8), the picture's place in
    // the window. A picture stretched to the 353 by 105 area would not end at the same corners.
    for (const QPoint at :
         {QPoint(0, 0), QPoint(349, 0), QPoint(0, 97), QPoint(349, 97), QPoint(175, 49)})
        QCOMPARE(shown.pixel(at + QPoint(8, 8)), picture->pixel(at));
    // The rest of the picture's area, and the window around it, are white.
    for (const QPoint at : {QPoint(8 + 350, 8), QPoint(8 + 352, 8 + 104), QPoint(8, 8 + 98),
                            QPoint(8 + 200, 8 + 102), QPoint(2, 2), QPoint(364, 212)})
        QCOMPARE(shown.pixel(at), white());
}

void TestTForm3::closingHidesAndKeepsPlace()
{
    RecordingUrlOpener opener;
    // QPointer becomes null when the form is destroyed, which lets the check after close() tell a
    // hidden form from a deleted one.
    QPointer<TForm3> form =
        new TForm3(QStringLiteral("Velmora Quorvex v1"), QStringLiteral("v1"), opener, nullptr);
    form->showInFront();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QRect screenArea = form->screen()->availableGeometry();
    // Centred as a whole window, frame included.
    QVERIFY((form->frameGeometry().center() - screenArea.center()).manhattanLength() <= 4);

    // This place is far from the centre, so a second showInFront() that centred the window again
    // would be noticed.
    const QPoint placed(40, 50);
    form->move(placed);
    QVERIFY(form->close());
    QVERIFY(form);
    QVERIFY(!form->isVisible());

    form->showInFront();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->pos(), placed);
    QCOMPARE(form->windowTitle(), QStringLiteral("Velmora Quorvex v1"));
    QCOMPARE(form->Label1->text(), QStringLiteral("Velmora® Quorvex v1"));
    // The form has no parent to delete it.
    delete form;
}

void TestTForm3::repeatedShowKeepsOneWindowInFront()
{
    MainWindow fixture;
    QVERIFY(fixture.dir.isValid());
    TForm1& main = fixture.main;
    main.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // The second click arrives when the About window is already open, and must bring it forward
    // rather than create another.
    QTest::mouseClick(main.BitBtn3, Qt::LeftButton);
    QTest::mouseClick(main.BitBtn3, Qt::LeftButton);
    QVERIFY(main.Form3->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(main.Form3));
    // This also shows that the About window is a child of the main window, since findChildren()
    // searches only its descendants.
    QCOMPARE(main.findChildren<TForm3*>().size(), 1);
    // A window of the program, not one of its own on the taskbar.
    QCOMPARE(main.Form3->windowHandle()->transientParent(), main.windowHandle());
}

QTEST_MAIN(TestTForm3)
#include "tst_tform3.moc"
