// SPDX-License-Identifier: MIT
#include "CaptureReport.h"

#include <QTest>

namespace {

// Compares the texts CaptureReport makes for the failure box, the progress displays and the
// service's log line with the exact Spanish sentences expected. The two helpers make numbered
// queues, q1, q2 and so on, so a row of a table can give just a count and still know which name
// comes last. The tests build their input in memory and need no directory or router. Texts of
// several lines are split at the line breaks, so the number and order of the lines count too.
QList<QByteArray> names(int count)
{
    QList<QByteArray> queues;
    for (int i = 1; i <= count; ++i)
        queues.append("q" + QByteArray::number(i));
    return queues;
}

// The third member is left out here, which makes these ordinary failures;
// untrustedRouterIsToldOnce() sets it to mark those of the changed certificate.
QList<CaptureReport::DailyFailure> failures(int count)
{
    QList<CaptureReport::DailyFailure> failed;
    for (int i = 1; i <= count; ++i)
        failed.append({"q" + QByteArray::number(i), QStringLiteral("conexión rechazada")});
    return failed;
}

} // namespace

class TestCaptureReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureTextListsTwentyQueuesAtMost_data()
    {
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<int>("lines");
        // The count of lines includes the opening sentence: 1 + 1 = 2.
        QTest::newRow("one") << 1 << "q1: conexión rechazada" << 2;
        // The most that is listed in full: 1 + 20 = 21 lines and no closing count.
        QTest::newRow("twenty") << 20 << "q20: conexión rechazada" << 21;
        // One past the limit: the opening, twenty queues and a line for the rest, 22 in all.
        QTest::newRow("twenty-one") << 21 << "y 1 queues más" << 22;
        // The text grows no further: 240 - 20 = 220 queues go into the same closing line.
        QTest::newRow("240") << 240 << "y 220 queues más" << 22;
    }
    void failureTextListsTwentyQueuesAtMost()
    {
        QFETCH(int, failed);
        QFETCH(QString, lastLine);
        QFETCH(int, lines);
        // A line break at the end of the text would show up here as an empty last item and upset
        // both the count and the last line.
        const QStringList text = CaptureReport::dailyFailureText(failures(failed)).split(u'\n');
        QCOMPARE(text.first(), QStringLiteral("Error no se pudo guardar el historial del dia. "));
        QCOMPARE(text.size(), lines);
        QCOMPARE(text.last(), lastLine);
        QCOMPARE(text.at(1), QStringLiteral("q1: conexión rechazada"));
    }

    // On a full disk the journal cannot be written either: the box says so last.
    void failureTextEndsWithTheJournalsReason()
    {
        // The second argument is the journal's own error. It gets a line of its own after the
        // queues, even when its words repeat a queue's reason.
        const QStringList text =
            CaptureReport::dailyFailureText({{"q10", QStringLiteral("no se pudo escribir: No queda "
                                                                    "espacio en el dispositivo")}},
                                            QStringLiteral("No queda espacio en el dispositivo"))
                .split(u'\n');
        QCOMPARE(text, (QStringList{
                           QStringLiteral("Error no se pudo guardar el historial del dia. "),
                           QStringLiteral("q10: no se pudo escribir: No queda espacio en el "
                                          "dispositivo"),
                           QStringLiteral("No se pudo escribir el registro de capturas: No queda "
                                          "espacio en el dispositivo")}));
    }

    // A router that did not hold the pinned key fails every queue: the box says so once, and
    // lists the queues that failed for another reason.
    void untrustedRouterIsToldOnce_data()
    {
        QTest::addColumn<int>("untrusted");
        QTest::addColumn<QStringList>("lines");
        const QString first = QStringLiteral("Error no se pudo guardar el historial del dia. ");
        const QString told = QStringLiteral("El router presentó un certificado distinto del "
                                            "confiado.");
        const QString advice =
            QStringLiteral("Si el router tiene una clave nueva, desmarque y marque de nuevo "
                           "\"Usar HTTPS\" en \"Configuración\" y compare la huella antes de "
                           "responder.");
        const QString unsafe = QStringLiteral("../x: nombre no válido para un directorio");
        // The 240 marked failures shrink to two lines and do not use up the twenty places of the
        // list, so "../x" is still named and no "queues más" line follows.
        QTest::newRow("every queue") << 240 << QStringList{first, told, advice, unsafe};
        QTest::newRow("one queue") << 1 << QStringList{first, told, advice, unsafe};
        // Without a marked failure neither the notice nor the advice may appear.
        QTest::newRow("none") << 0 << QStringList{first, unsafe};
    }
    void untrustedRouterIsToldOnce()
    {
        QFETCH(int, untrusted);
        QFETCH(QStringList, lines);
        // The failure of another kind is put in the middle, at 120 of 240, so it must be picked
        // out from among the marked ones and not just found at an end.
        QList<CaptureReport::DailyFailure> failed;
        for (int i = 0; i < untrusted; ++i)
            failed.append({"q" + QByteArray::number(i),
                           QStringLiteral("certificado distinto del confiado"), true});
        // Skipped before the router was asked.
        failed.insert(failed.size() / 2,
                      {"../x", QStringLiteral("nombre no válido para un directorio"), false});
        QCOMPARE(CaptureReport::dailyFailureText(failed).split(u'\n'), lines);
    }

    void progressTexts()
    {
        QCOMPARE(CaptureReport::progressPanelText(12, 240),
                 QStringLiteral("Guardando historial: 12 de 240"));
        QCOMPARE(CaptureReport::progressTip(12, 240),
                 QStringLiteral("Velmora Quorvex - guardando 12 de 240"));
        // The year and the seconds are dropped: 23:50:04 on 15 December 2014 shows as 15/12 23:50.
        QCOMPARE(CaptureReport::lastCaptureTip(QDateTime(QDate(2014, 12, 15), QTime(23, 50, 4)),
                                               238, 240),
                 QStringLiteral("Velmora Quorvex - último: 15/12 23:50, 238 de 240"));
    }

    // The capture service's one line per capture.
    void serviceLine_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QByteArray>>("incomplete");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("journalError");
        QTest::addColumn<QString>("line");
        // Day, month and time come from the start of the capture, without the year; that appears
        // only in the journal's file name.
        const QString started = QStringLiteral("captura 15/12 23:50");
        QTest::newRow("complete") << 240 << QList<QByteArray>{} << false << QString()
                                  << started + ": 240 de 240 queues completas";
        // 240 - 2 = 238 are complete. The hint names the file of the month in which the capture
        // started.
        QTest::newRow("two failed")
            << 240 << QList<QByteArray>{"q10", "q11"} << false << QString()
            << started + ": 238 de 240 queues completas; fallaron: q10, q11 "
                         "(ver capturas-2026-12.log)";
        // The same limit of twenty as in the box, but within one line: 22 failed, so 20 are named
        // and "2 más" stands for the rest; 240 - 22 = 218.
        QTest::newRow("past twenty")
            << 240 << names(22) << false << QString()
            << started + ": 218 de 240 queues completas; fallaron: q1, q2, q3, q4, q5, q6, q7, q8, "
                         "q9, q10, q11, q12, q13, q14, q15, q16, q17, q18, q19, q20 y 2 más "
                         "(ver capturas-2026-12.log)";
        // A real line break would split the entry in two, so the name is shown with it escaped.
        QTest::newRow("a name with a line break")
            << 2 << QList<QByteArray>{"a\nb"} << false << QString()
            << started + ": 1 de 2 queues completas; fallaron: a\\nb (ver capturas-2026-12.log)";
        // 100 complete and 1 failed leave 139 queues that were never reached; the line does not
        // count them as failures.
        QTest::newRow("stopped") << 240 << QList<QByteArray>{"q101"} << true << QString()
                                 << started + " interrumpida: 100 de 240 queues completas; "
                                              "fallaron: q101 (ver capturas-2026-12.log)";
        // No queue failed, so the pointer to the journal is absent; the journal's own error takes
        // its place at the end.
        QTest::newRow("journal not written")
            << 1 << QList<QByteArray>{} << false << QStringLiteral("No space left on device")
            << started + ": 1 de 1 queues completas; no se pudo escribir el registro de "
                         "capturas: No space left on device";
    }
    void serviceLine()
    {
        QFETCH(int, count);
        QFETCH(QList<QByteArray>, incomplete);
        QFETCH(bool, stopped);
        QFETCH(QString, journalError);
        QFETCH(QString, line);
        CaptureReport::Summary summary;
        summary.started = QDateTime(QDate(2026, 12, 15), QTime(23, 50, 4));
        summary.count = count;
        // A stopped capture leaves queues that were never captured.
        summary.complete = stopped ? 100 : count - incomplete.size();
        summary.incomplete = incomplete;
        summary.stopped = stopped;
        summary.journalError = journalError;
        QCOMPARE(CaptureReport::serviceLine(summary), line);
    }
};

QTEST_APPLESS_MAIN(TestCaptureReport)
#include "tst_capture_report.moc"
