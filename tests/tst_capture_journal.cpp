// SPDX-License-Identifier: MIT
#include "CaptureJournal.h"
#include "JournalFormat.h"
#include "TestFiles.h"
#include "WorkDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One second or one day later is still December 2014, which the monthly file test relies on.
const QDateTime Stamp(QDate(2014, 12, 15), QTime(23, 50, 5));

} // namespace

// The data tables below carry these two types as column values, which QTest stores and fetches
// through Qt's meta-type system.
Q_DECLARE_METATYPE(GraphFailure)
Q_DECLARE_METATYPE(CapturedQueue::Skipped)

class TestCaptureJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The number of stored graphs names the one that failed, as they are taken in a fixed order: 0
    // stored means the daily one failed, 1 the weekly, 2 the monthly, 3 the yearly, and 4 that the
    // queue is complete.
    void linesOfEachResult_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QByteArray>("line");
        // The reason is empty but its tabs stay, so the duration is the fifth field in complete
        // and failed lines alike.
        QTest::newRow("complete") << 4 << QString()
                                  << QByteArray("2014-12-15 23:50:05\toficina\tcompleto\t\t1234\n");
        QTest::newRow("daily") << 0 << "conexión rechazada"
                               << QByteArray("2014-12-15 23:50:05\toficina\tfalló diario\t"
                                             "conexión rechazada\t1234\n");
        QTest::newRow("weekly") << 1 << "respuesta incompleta"
                                << QByteArray("2014-12-15 23:50:05\toficina\tfalló semanal\t"
                                              "respuesta incompleta\t1234\n");
        QTest::newRow("monthly") << 2 << "sin respuesta en 15 s"
                                 << QByteArray("2014-12-15 23:50:05\toficina\tfalló mensual\t"
                                               "sin respuesta en 15 s\t1234\n");
        // The reason holds a real tab, one backslash and a real line break. Each becomes two
        // characters in the line, so the record keeps its five fields and its single line end.
        QTest::newRow("yearly, text with a tab and a line break")
            << 3 << "HTTP 500: a\tb\\c\nd"
            << QByteArray("2014-12-15 23:50:05\toficina\tfalló anual\t"
                          "HTTP 500: a\\tb\\\\c\\nd\t1234\n");
    }
    void linesOfEachResult()
    {
        QFETCH(int, stored);
        QFETCH(QString, reason);
        QFETCH(QByteArray, line);
        QCOMPARE(CaptureJournal::format({Stamp, "oficina", stored, reason, 1234}), line);
    }

    // Valid UTF-8 passes unchanged. Tab, line break and backslash get a short escape, and a byte
    // that is not part of valid UTF-8 is written as \x and two upper-case hex digits.
    void namesAreEscapedToOneRecord_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("plain") << QByteArray("lan 1") << QByteArray("lan 1");
        QTest::newRow("UTF-8 kept") << QByteArray("año-ñandú") << QByteArray("año-ñandú");
        QTest::newRow("four-byte UTF-8 kept")
            << QByteArray("\xf0\x9f\x93\xb6") << QByteArray("\xf0\x9f\x93\xb6");
        QTest::newRow("tab, line break, backslash")
            << QByteArray("a\tb\nc\\d") << QByteArray("a\\tb\\nc\\\\d");
        // 0xF1 would open a four-byte sequence in UTF-8, but an "o" follows, so only that byte is
        // escaped and the "o" is kept.
        QTest::newRow("Latin-1 byte") << QByteArray("a\xf1o") << QByteArray("a\\xF1o");
        // 0xC3 needs one more byte and the name ends there, so the check must not read past the
        // end.
        QTest::newRow("cut sequence at the end") << QByteArray("x\xc3") << QByteArray("x\\xC3");
        // C0 AF would decode to "/" in two bytes, a form UTF-8 forbids, so both bytes are escaped
        // one by one.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray("\\xC0\\xAF");
        // These bytes would encode U+D800, a surrogate, which is not valid in UTF-8 although the
        // sequence has the right length.
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("\\xED\\xA0\\x80");
        QTest::newRow("carriage return") << QByteArray("a\rb") << QByteArray("a\\x0Db");
        // The name holds a backslash, "x", "F" and "1" as plain text. Doubling the backslash keeps
        // it distinct from the escape of the single byte 0xF1.
        QTest::newRow("a written \\x stays apart") << QByteArray("\\xF1") << QByteArray("\\\\xF1");
    }
    void namesAreEscapedToOneRecord()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, escaped);
        QCOMPARE(JournalFormat::escape(name), escaped);
        const QByteArray line = CaptureJournal::format({Stamp, name, 4, {}, 1});
        // The only line end is the record's own and the four tabs are those between its five
        // fields, whatever the name contains.
        QCOMPARE(line.count('\n'), 1);
        QCOMPARE(line.count('\t'), 4);
        QVERIFY(QUtf8StringView(line).isValidUtf8());
    }

    void reasonOfEachFailure_data()
    {
        QTest::addColumn<GraphFailure>("failure");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("reason");
        using F = GraphFailure;
        using H = HttpFailure;
        using Own = GraphFailure::Own;
        QTest::newRow("stored") << F(H::None) << 200 << ""
                                << "";
        QTest::newRow("refused") << F(H::Refused) << 0 << ""
                                 << "conexión rechazada";
        // The status stays 200 because the answer had begun before it stalled. The reason comes
        // from the failure, not from the status.
        QTest::newRow("stall") << F(H::TimedOut) << 200 << ""
                               << "sin respuesta en 15 s";
        QTest::newRow("404") << F(H::HttpStatus) << 404 << "Not Found"
                             << "HTTP 404: Not Found";
        QTest::newRow("200 with text") << F(Own::NotGif) << 200 << "ERROR: INVALID ID!"
                                       << "no es una imagen GIF: ERROR: INVALID ID!";
        // Only the router's text is cut to 200 characters; the words before it are not counted in
        // that limit.
        QTest::newRow("long text") << F(Own::NotGif) << 200 << QString(300, u'e')
                                   << "no es una imagen GIF: " + QString(200, u'e');
        // Without a detail the reason ends after its own words, with no colon.
        QTest::newRow("cut body") << F(H::Incomplete) << 200 << ""
                                  << "respuesta incompleta";
        QTest::newRow("write failure") << F(Own::WriteError) << 200 << "No space left on device"
                                       << "no se pudo escribir: No space left on device";
        QTest::newRow("another key") << F(H::KeyMismatch) << 0 << ""
                                     << "certificado distinto del confiado";
    }
    void reasonOfEachFailure()
    {
        QFETCH(GraphFailure, failure);
        QFETCH(int, status);
        QFETCH(QString, detail);
        QFETCH(QString, reason);
        GraphOutcome outcome;
        outcome.failure = failure;
        outcome.status = status;
        outcome.detail = detail;
        QCOMPARE(CaptureJournal::reason(outcome), reason);
    }

    // Queues that were not tried say why, as those that were do.
    void reasonOfASkippedQueue_data()
    {
        QTest::addColumn<CapturedQueue::Skipped>("skipped");
        QTest::addColumn<QString>("reason");
        using S = CapturedQueue::Skipped;
        QTest::newRow("unsafe name") << S::UnsafeName << "nombre no válido para un directorio";
        QTest::newRow("no router") << S::RouterSilent << "router sin respuesta";
        // The same words as for a graph that failed with KeyMismatch, so the journal reads alike
        // whether or not the queue was tried.
        QTest::newRow("another key") << S::UntrustedRouter << "certificado distinto del confiado";
    }
    void reasonOfASkippedQueue()
    {
        QFETCH(CapturedQueue::Skipped, skipped);
        QFETCH(QString, reason);
        CapturedQueue queue{.name = "a"};
        queue.skipped = skipped;
        QCOMPARE(CaptureJournal::reason(queue), reason);
    }

    // The cut is a plain one at 200 characters with no mark added, and a shorter text comes back
    // as it was.
    void routerTextsAreCut()
    {
        const QString text(250, QLatin1Char('x'));
        QCOMPARE(CaptureJournal::routerText(text), QString(200, QLatin1Char('x')));
        QCOMPARE(CaptureJournal::routerText(QStringLiteral("ERROR: INVALID ID!")),
                 QStringLiteral("ERROR: INVALID ID!"));
    }

    void oneFileAMonthStartingWithTheColumnNames()
    {
        QTemporaryDir dir;
        CaptureJournal journal(WorkDirectory(dir.path()));
        journal.add({Stamp, "a", 4, {}, 10});
        QVERIFY(!QFile::exists(dir.filePath("capturas-2014-12.log"))); // not before the flush
        QVERIFY(journal.flush());
        journal.add({Stamp.addSecs(1), "b", 0, CaptureJournal::RouterSilent, 0});
        // This entry and the one before it wait for the same flush, yet go to different files: the
        // month is that of each entry's own time, not that of the flush.
        journal.add({QDateTime(QDate(2015, 1, 1), QTime(0, 0, 3)), "c", 4, {}, 20});
        QVERIFY(journal.flush());
        QVERIFY(!journal.hasPending());
        QCOMPARE(readFile(dir.filePath("capturas-2014-12.log")),
                 QByteArray("fecha\tqueue\tresultado\tmotivo\tduracion_ms\n"
                            "2014-12-15 23:50:05\ta\tcompleto\t\t10\n"
                            "2014-12-15 23:50:06\tb\tfalló diario\trouter sin respuesta\t0\n"));
        QCOMPARE(readFile(dir.filePath("capturas-2015-01.log")),
                 QByteArray("fecha\tqueue\tresultado\tmotivo\tduracion_ms\n"
                            "2015-01-01 00:00:03\tc\tcompleto\t\t20\n"));
        // A later run appends to the month's file.
        CaptureJournal later(WorkDirectory(dir.path()));
        // A new journal object finds the file already there and must not write the column names
        // again: one heading and the lines of a, b and a make the 4 line ends counted below.
        later.add({Stamp.addDays(1), "a", 4, {}, 11});
        QVERIFY(later.flush());
        QCOMPARE(readFile(dir.filePath("capturas-2014-12.log")).count('\n'), 4);
    }

    void linesThatCannotBeWrittenWaitForTheNextFlush()
    {
        QTemporaryDir dir;
        // A directory with the log's name makes opening the file for writing fail, whatever rights
        // the user running the test has.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("capturas-2014-12.log")));
        CaptureJournal journal(WorkDirectory(dir.path()));
        journal.add({Stamp, "a", 4, {}, 10});
        QString error;
        QVERIFY(!journal.flush(&error));
        QVERIFY(!error.isEmpty());
        // A failed flush keeps the entry, so the caller can simply flush again without adding it a
        // second time.
        QVERIFY(journal.hasPending());
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("capturas-2014-12.log")));
        QVERIFY(journal.flush());
        // The column names and the one entry: the failed attempt neither lost the line nor doubled
        // it.
        QCOMPARE(readFile(dir.filePath("capturas-2014-12.log")).count('\n'), 2);
    }
};

// No application object is made, as the tests only format text and write files and need no event
// loop.
QTEST_APPLESS_MAIN(TestCaptureJournal)
#include "tst_capture_journal.moc"
