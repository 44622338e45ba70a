// SPDX-License-Identifier: MIT
#include "ReportMaker.h"
#include "SampleArchive.h"
#include "TestFiles.h"
#include "WorkerGate.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class WorkDir
{
public:
    WorkDir() : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
        error = SampleArchive{QDate(2026, 12, 1), QDate(2026, 12, 31), {}, {}}.make();
    }
    ~WorkDir() { QDir::setCurrent(m_previous); }

    static MonthReport::Request request()
    {
        return {"oficina",
                QDate(2026, 12, 1),
                QStringLiteral("history/oficina"),
                QStringLiteral("."),
                QStringLiteral("10.0.0.1"),
                QDateTime(QDate(2027, 1, 15), QTime(10, 0)),
                true};
    }

    QString error;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace

class TestReportMaker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void makesTheReportWhileTheEventLoopRuns();
    void tellsAFailure();
    void oneAtATime();
    void destroyedUnderWayLeavesNothing();
};

void TestReportMaker::makesTheReportWhileTheEventLoopRuns()
{
    WorkDir dir;
    QCOMPARE(dir.error, QString());
    ReportMaker maker;
    WorkerGate gate;
    maker.setBeforeReading([&gate](std::stop_token stop) { gate.hold(stop); });
    QSignalSpy finished(&maker, &ReportMaker::finished);
    QVERIFY(maker.start(WorkDir::request(), QStringLiteral("informe.pdf")));
    gate.waitUntilHeld();
    QVERIFY(gate.worker() != std::this_thread::get_id());
    QVERIFY(maker.isRunning());

    // The event loop goes on while the worker is held.
    bool ticked = false;
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    QTRY_VERIFY(ticked);
    QCOMPARE(finished.count(), 0);

    gate.open();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished[0][0].toString(), QStringLiteral("informe.pdf"));
    QCOMPARE(finished[0][1].toString(), QString());
    QVERIFY(!maker.isRunning());
    QFile file(QStringLiteral("informe.pdf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
}

void TestReportMaker::tellsAFailure()
{
    WorkDir dir;
    ReportMaker maker;
    QSignalSpy finished(&maker, &ReportMaker::finished);
    MonthReport::Request request = WorkDir::request();
    request.queue = "nadie";
    request.historyDirectory = QStringLiteral("history/nadie");
    QVERIFY(maker.start(request, QStringLiteral("informe.pdf")));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished[0][1].toString(),
             QStringLiteral("No se puede leer el historial de nadie: la carpeta no existe"));
    QVERIFY(!QFile::exists(QStringLiteral("informe.pdf")));
    // And the next one can start.
    QVERIFY(maker.start(WorkDir::request(), QStringLiteral("informe.pdf")));
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(finished[1][1].toString(), QString());
}

void TestReportMaker::oneAtATime()
{
    WorkDir dir;
    ReportMaker maker;
    WorkerGate gate;
    maker.setBeforeReading([&gate](std::stop_token stop) { gate.hold(stop); });
    QSignalSpy finished(&maker, &ReportMaker::finished);
    QVERIFY(maker.start(WorkDir::request(), QStringLiteral("a.pdf")));
    QVERIFY(!maker.start(WorkDir::request(), QStringLiteral("b.pdf")));
    gate.open();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished[0][0].toString(), QStringLiteral("a.pdf"));
    QVERIFY(!QFile::exists(QStringLiteral("b.pdf")));
}

// The program ends (or the window goes) while a report is being made: no file, no wait for it.
void TestReportMaker::destroyedUnderWayLeavesNothing()
{
    WorkDir dir;
    const QStringList before = filesUnder(QStringLiteral("."));
    auto maker = std::make_unique<ReportMaker>();
    WorkerGate gate;
    maker->setBeforeReading([&gate](std::stop_token stop) { gate.hold(stop); });
    QSignalSpy finished(maker.get(), &ReportMaker::finished);
    QVERIFY(maker->start(WorkDir::request(), QStringLiteral("informe.pdf")));
    gate.waitUntilHeld();
    maker.reset(); // stops the worker, which goes on past the gate to a stopped write
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QCOMPARE(filesUnder(QStringLiteral(".")), before);
}

QTEST_MAIN(TestReportMaker)
#include "tst_report_maker.moc"
