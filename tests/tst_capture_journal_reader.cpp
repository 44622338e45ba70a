// SPDX-License-Identifier: MIT
#include "CaptureJournal.h"
#include "CaptureJournalReader.h"
#include "JournalFormat.h"
#include "TestFiles.h"
#include "WorkDirectory.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

namespace {

// Checks that journal text comes back as the right fields, and that a reader over monthly files
// answers, for a queue and a day, with the failure that stands or with nothing. The data-driven
// tests hand single fields and lines to the parser; the others write small files into a temporary
// directory, read a range of dates and ask find() about single days. The last test lets
// CaptureJournal write its input, so a format changed on one side only fails here. A test that
// needs files makes its own directory, so the order of the tests does not matter.
const QByteArray Header = "fecha\tqueue\tresultado\tmotivo\tduracion_ms\n";

} // namespace

class TestCaptureJournalReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unescape_data();
    void unescape();
    void parseLine_data();
    void parseLine();
    void readsTheMonthsOfTheRange();
    void endsOnAnyRange_data();
    void endsOnAnyRange();
    void fileName();
    void oneQueueOnly();
    void readsWhatTheCaptureWrites();
};

void TestCaptureJournalReader::unescape_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << QByteArray("oficina") << QByteArray("oficina");
    // C++ halves the backslashes: the field is the four bytes a, \, t, b, and comes back as three
    // with a real tab in the middle.
    QTest::newRow("tab") << QByteArray("a\\tb") << QByteArray("a\tb");
    QTest::newRow("new line") << QByteArray("a\\nb") << QByteArray("a\nb");
    // The two backslashes are used up as a pair, so the t after them is plain text: five bytes
    // become four. Replacing every \t in a first pass would wrongly make a tab here.
    QTest::newRow("backslash") << QByteArray("a\\\\tb") << QByteArray("a\\tb");
    // The result is the single byte 0xE9, not its UTF-8 form: queue names are compared as bytes.
    QTest::newRow("hex byte") << QByteArray("caf\\xe9") << QByteArray("caf\xe9");
    QTest::newRow("hex upper case") << QByteArray("\\x7F") << QByteArray("\x7f");
    // A hex escape needs two digits. With one, only the backslash is dropped and the rest stays as
    // text.
    QTest::newRow("short hex kept") << QByteArray("a\\x4") << QByteArray("ax4");
    // Nothing follows the backslash, so it stands for itself and must not make the parser read
    // past the end.
    QTest::newRow("trailing backslash") << QByteArray("a\\") << QByteArray("a\\");
    QTest::newRow("utf-8 unchanged") << QByteArray("año") << QByteArray("año");
}

void TestCaptureJournalReader::unescape()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, expected);
    QCOMPARE(JournalFormat::unescape(field), expected);
}

void TestCaptureJournalReader::parseLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("queue");
    QTest::addColumn<QString>("description");

    // The reason between the two tabs is empty but still counts as a field; the description is
    // then the result alone, without a colon.
    QTest::newRow("complete") << QByteArray("2026-12-14 23:50:04\toficina\tcompleto\t\t4120")
                              << true << QByteArray("oficina") << QStringLiteral("completo");
    // The line is split at real tabs before its fields are unescaped, or the tab inside the reason
    // would make a sixth field. The carriage return at the end does not spoil the line.
    QTest::newRow("failed with reason")
        << QByteArray("2026-12-14 23:50:04\tcaf\\xe9 1\tfalló diario\tsin respuesta\\tdel "
                      "router\t15000\r")
        << true << QByteArray("caf\xe9 1")
        << QStringLiteral("falló diario: sin respuesta\tdel router");
    // The header has five fields like any record, so it is its first field, which is no date, that
    // rules it out. In the rows that are not valid the last two columns are fillers: parseLine()
    // returns before it compares them.
    QTest::newRow("header") << Header.trimmed() << false << QByteArray() << QString();
    // The tab at the end opens an empty fourth field; the fifth, the duration, is missing.
    QTest::newRow("four fields") << QByteArray("2026-12-14 23:50:04\toficina\tcompleto\t") << false
                                 << QByteArray() << QString();
    // The shape is right, but February has no 30th: the date must exist, not just look like one.
    QTest::newRow("bad date") << QByteArray("2026-02-30 23:50:04\toficina\tcompleto\t\t1") << false
                              << QByteArray() << QString();
    QTest::newRow("date without time")
        << QByteArray("2026-12-14\toficina\tcompleto\t\t1") << false << QByteArray() << QString();
    QTest::newRow("empty") << QByteArray() << false << QByteArray() << QString();
}

void TestCaptureJournalReader::parseLine()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, valid);
    QFETCH(QByteArray, queue);
    QFETCH(QString, description);

    const std::optional<CaptureJournalReader::Line> parsed = CaptureJournalReader::parseLine(line);
    // QCOMPARE leaves the test on a mismatch, so the value below is read only when there is one.
    QCOMPARE(parsed.has_value(), valid);
    if (!valid)
        return;
    QCOMPARE(parsed->queue, queue);
    QCOMPARE(CaptureJournalReader::describe(*parsed), description);
}

void TestCaptureJournalReader::readsTheMonthsOfTheRange()
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    // The range starts on the 21st, inside this month: the file has to be opened for the 30th
    // while its line of the 20th is left out. Choosing files by month is not enough.
    writeFile(d.filePath(QStringLiteral("capturas-2026-11.log")),
              Header + "2026-11-20 23:50:04\toficina\tfalló semanal\tsin espacio\t10\n"
                       "2026-11-30 23:50:04\toficina\tfalló anual\t404\t10\n");
    // The line "basura" cannot be parsed; it is passed over, and the lines after it still count.
    writeFile(d.filePath(QStringLiteral("capturas-2026-12.log")),
              Header + "2026-12-01 23:50:04\toficina\tfalló mensual\tx\t10\n"
                       "2026-12-01 23:59:00\toficina\tcompleto\t\t10\n"
                       "basura\n"
                       "2026-12-02 23:50:04\tbodega\tfalló diario\tcorte\t10\n"
                       "2026-12-03 23:50:04\tbodega\tfalló diario\tcorte\t10\n"
                       "2026-12-03 23:55:00\tbodega\tfalló anual\t404\t10\n"
                       "2026-12-04 23:50:04\tbodega\tcompleto\t\t10\n");

    const CaptureJournalReader journal =
        CaptureJournalReader::read(dir.path(), QDate(2026, 11, 21), QDate(2026, 12, 15));
    QVERIFY(!journal.find("oficina", QDate(2026, 11, 20))); // before the range
    QCOMPARE(CaptureJournalReader::describe(*journal.find("oficina", QDate(2026, 11, 30))),
             QStringLiteral("falló anual: 404"));
    // The later line of a day wins: a capture that succeeded later clears the failure.
    QVERIFY(!journal.find("oficina", QDate(2026, 12, 1)));
    QCOMPARE(journal.find("bodega", QDate(2026, 12, 2))->result, QStringLiteral("falló diario"));
    // Two failures on one day: the one of 23:55:00 replaces the one of 23:50:04.
    QCOMPARE(CaptureJournalReader::describe(*journal.find("bodega", QDate(2026, 12, 3))),
             QStringLiteral("falló anual: 404"));
    QVERIFY(!journal.find("bodega", QDate(2026, 12, 4))); // only failures are kept
    QVERIFY(!journal.find("bodega", QDate(2026, 12, 5)));

    // A directory that does not exist reads as an empty journal.
    QVERIFY(CaptureJournalReader::read(d.filePath(QStringLiteral("none")), QDate(2026, 1, 1),
                                       QDate(2026, 12, 31))
                .isEmpty());
}

// A range with no date, or reaching past the years a file name holds, is read to its end: the
// months are never counted past the calendar's.
void TestCaptureJournalReader::endsOnAnyRange_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("found");
    const int lastYear = std::numeric_limits<int>::max();
    // A missing date at either end gives an empty journal, even in "no end", whose start alone
    // would let the line of the 15th in.
    QTest::newRow("no dates") << QDate() << QDate() << false;
    QTest::newRow("no start") << QDate() << QDate(2026, 12, 31) << false;
    QTest::newRow("no end") << QDate(2026, 12, 1) << QDate() << false;
    QTest::newRow("the calendar's last month")
        << QDate(lastYear, 12, 1) << QDate(lastYear, 12, 31) << false;
    QTest::newRow("past the years a name holds")
        << QDate(10000, 1, 1) << QDate(10000, 2, 1) << false;
    // The one row whose range covers the line. It spans over two billion years, some 25 billion
    // months, so trying a file for each would not end in useful time.
    QTest::newRow("from before them to the calendar's end")
        << QDate(-40000, 1, 1) << QDate(lastYear, 12, 31) << true;
}

void TestCaptureJournalReader::endsOnAnyRange()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, found);
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(QStringLiteral("capturas-2026-12.log")),
          Header + "2026-12-15 23:50:04\toficina\tfalló diario\tcorte\t10\n");
    const CaptureJournalReader journal = CaptureJournalReader::read(dir.path(), from, to);
    QCOMPARE(journal.find("oficina", QDate(2026, 12, 15)) != nullptr, found);
}

void TestCaptureJournalReader::fileName()
{
    // The month is padded to two digits and the day plays no part: 1 March gives 03.
    QCOMPARE(JournalFormat::fileName(QDate(2026, 3, 1)), QStringLiteral("capturas-2026-03.log"));
}

void TestCaptureJournalReader::oneQueueOnly()
{
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(QStringLiteral("capturas-2026-12.log")),
              Header + "2026-12-01 23:50:04\tcaf\\xe9\tfalló diario\ta\t10\n"
                       "2026-12-01 23:50:05\tcafe\tfalló diario\tb\t10\n"
                       "2026-12-01 23:50:06\tcaf\tfalló diario\tc\t10\n");
    // The filter takes the name unescaped, while the file holds it as caf\xe9. The other two names
    // are near misses, one differing in the last byte and one a mere prefix, so only an exact
    // match of bytes passes.
    const CaptureJournalReader journal = CaptureJournalReader::read(
        dir.path(), QDate(2026, 12, 1), QDate(2026, 12, 31), QByteArray("caf\xe9"));
    QCOMPARE(journal.find("caf\xe9", QDate(2026, 12, 1))->reason, QStringLiteral("a"));
    QVERIFY(!journal.find("cafe", QDate(2026, 12, 1)));
    QVERIFY(!journal.find("caf", QDate(2026, 12, 1)));
}

// The capture writes the journal and the history windows read it: both must keep one format.
void TestCaptureJournalReader::readsWhatTheCaptureWrites()
{
    QTemporaryDir dir;
    const QDateTime stamp(QDate(2026, 12, 14), QTime(23, 50, 7));
    // A tab and a line break would cut the record apart if they were written as they are, and 0xF1
    // alone is not valid UTF-8; the name must survive all three.
    const QByteArray oddName = QByteArray("a\tb\n") + char(0xF1);
    CaptureJournal written(WorkDirectory(dir.path()));
    // The third value decides the result: 0 is read back as a daily failure, 1 as a weekly one,
    // and 4 leaves nothing to find.
    written.add(
        {stamp, oddName, 0, QStringLiteral("no es una imagen GIF: ERROR: INVALID ID!"), 12});
    written.add({stamp, "semana", 1, QStringLiteral("HTTP 404: Not Found"), 30});
    written.add({stamp, "oficina", 4, {}, 40});
    QVERIFY(written.flush());

    // Both ends are the same day, so the range must include its ends.
    const CaptureJournalReader read =
        CaptureJournalReader::read(dir.path(), stamp.date(), stamp.date());
    const CaptureJournalReader::Line* daily = read.find(oddName, stamp.date());
    QVERIFY(daily);
    QCOMPARE(daily->time, stamp.time());
    QCOMPARE(daily->result, QStringLiteral("falló diario"));
    QCOMPARE(daily->reason, QStringLiteral("no es una imagen GIF: ERROR: INVALID ID!"));
    const CaptureJournalReader::Line* weekly = read.find("semana", stamp.date());
    QVERIFY(weekly);
    QCOMPARE(weekly->result, QStringLiteral("falló semanal"));
    QVERIFY(!read.find("oficina", stamp.date())); // complete: nothing to tell
}

QTEST_APPLESS_MAIN(TestCaptureJournalReader)
#include "tst_capture_journal_reader.moc"
