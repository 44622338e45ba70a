// SPDX-License-Identifier: MIT
#include "FakeRouter.h"
#include "FilesHere.h"
#include "GraphNames.h"
#include "HistoryCapture.h"
#include "ManualClock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime Start(QDate(2014, 3, 7), QTime(23, 50, 5));

// A clock that moves on by a second each time it is read.
class SteppingClock final : public Clock
{
public:
    explicit SteppingClock(QDateTime start) : m_next(std::move(start)) {}
    QDateTime now() const override { return std::exchange(m_next, m_next.addSecs(1)); }

private:
    mutable QDateTime m_next;
};

QString historyFile(const QByteArray& queue, const QDateTime& at, GraphPeriod period)
{
    return QString::fromLocal8Bit(HistoryFileName(queue, at, period));
}

QByteArray readFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray get(const QByteArray& queue, GraphPeriod period)
{
    return "GET " + FakeRouter::graphPath(queue, period);
}

enum class DailyFailure
{
    Refused,
    Silent,
    UnknownQueue,
    ServerError,
    NoDirectory
};

} // namespace

Q_DECLARE_METATYPE(DailyFailure)

class TestHistoryCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void storesFourGraphsPerQueue();
    void readsTheClockForEachFileName();
    void dailyFailuresAreReportedInListOrder_data();
    void dailyFailuresAreReportedInListOrder();
    void laterFailureEndsTheQueueSilently_data();
    void laterFailureEndsTheQueueSilently();
    void unsafeNameFailsLikeADailyFailure_data();
    void unsafeNameFailsLikeADailyFailure();
    void filesOfAQueueAppearWhenItEnds();
    void dailyGraphThatCannotBeCommittedShowsTheMessage();
    void abortDropsTheCurrentDownload_data();
    void abortDropsTheCurrentDownload();
    void abortWhileTheMessageIsOpenEndsTheCapture();
    void neverTwoAtOnce();
    void emptyListFinishesWithNothing();

private:
    void addQueues(const QList<QByteArray>& names, bool withHistory = true);
    // Starts the capture and waits for its end.
    bool capture(HistoryCapture& capture, const QList<QByteArray>& names);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeRouter> m_router;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<HistoryCapture> m_capture;
    QList<QByteArray> m_log; // requests and messages, in the order they happened
};

void TestHistoryCapture::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_router = std::make_unique<FakeRouter>();
    QVERIFY(m_router->listen());
    m_clock = std::make_unique<ManualClock>(Start);
    m_capture = std::make_unique<HistoryCapture>(*m_clock);
    m_capture->setTransferTimeout(300);
    m_log.clear();
    connect(m_router.get(), &FakeRouter::requested, this,
            [this](const QByteArray& path) { m_log.append("GET " + path); });
    // The user reads the message for a while before closing it.
    m_capture->setDailyFailureHandler([this](const QByteArray&) {
        m_log.append("message");
        QTest::qWait(30);
        m_log.append("closed");
    });
}

void TestHistoryCapture::cleanup()
{
    m_capture.reset();
    m_router.reset();
    QDir::setCurrent(QDir::tempPath());
    m_dir.reset();
}

void TestHistoryCapture::addQueues(const QList<QByteArray>& names, bool withHistory)
{
    for (const QByteArray& name : names) {
        m_router->addQueue(name);
        if (withHistory)
            QVERIFY(QDir().mkpath(QString::fromLocal8Bit(HistoryDirectory(name))));
    }
}

bool TestHistoryCapture::capture(HistoryCapture& capture, const QList<QByteArray>& names)
{
    QSignalSpy finished(&capture, &HistoryCapture::finished);
    return capture.start(names, m_router->node()) && finished.wait(10000) && finished.size() == 1 &&
           !capture.isRunning();
}

void TestHistoryCapture::storesFourGraphsPerQueue()
{
    addQueues({"office", "lab"});
    // Each request takes a second: the texts of a queue are made together, right before its
    // daily download, so "lab" is stamped four seconds after "office".
    connect(m_router.get(), &FakeRouter::requested, this, [this] { m_clock->advanceSeconds(1); });

    QVERIFY(capture(*m_capture, {"office", "lab"}));

    QStringList expected;
    QList<QByteArray> requests;
    for (const auto& [queue, stamp] :
         {std::pair<QByteArray, QDateTime>{"office", Start}, {"lab", Start.addSecs(4)}}) {
        for (const GraphPeriod period : AllGraphPeriods) {
            const QString file = historyFile(queue, stamp, period);
            expected.append(file);
            requests.append(get(queue, period));
            QCOMPARE(readFile(file), m_router->graph(queue, period));
        }
    }
    expected.sort();
    QCOMPARE(filesHere(), expected);
    QCOMPARE(m_log, requests);
}

void TestHistoryCapture::readsTheClockForEachFileName()
{
    addQueues({"office", "lab"});
    SteppingClock clock(Start);
    HistoryCapture capture(clock);

    QVERIFY(this->capture(capture, {"office", "lab"}));

    QStringList expected;
    int second = 0;
    for (const QByteArray queue : {"office", "lab"}) {
        for (const GraphPeriod period : AllGraphPeriods)
            expected.append(historyFile(queue, Start.addSecs(second++), period));
    }
    expected.sort();
    QCOMPARE(filesHere(), expected);
}

void TestHistoryCapture::dailyFailuresAreReportedInListOrder_data()
{
    QTest::addColumn<DailyFailure>("failure");
    QTest::newRow("router unreachable") << DailyFailure::Refused;
    QTest::newRow("router silent") << DailyFailure::Silent;
    QTest::newRow("queues unknown to the router") << DailyFailure::UnknownQueue;
    QTest::newRow("500") << DailyFailure::ServerError;
    QTest::newRow("history directories missing") << DailyFailure::NoDirectory;
}

void TestHistoryCapture::dailyFailuresAreReportedInListOrder()
{
    QFETCH(DailyFailure, failure);
    const QList<QByteArray> queues = {"c", "a", "b"};
    switch (failure) {
    case DailyFailure::Refused:
        addQueues(queues);
        m_router->close();
        break;
    case DailyFailure::Silent:
    case DailyFailure::ServerError:
        addQueues(queues);
        for (const QByteArray& queue : queues)
            m_router->failPath(FakeRouter::graphPath(queue, GraphPeriod::Daily),
                               failure == DailyFailure::Silent ? FakeRouter::Failure::Stall
                                                               : FakeRouter::Failure::ServerError);
        break;
    case DailyFailure::UnknownQueue:
        for (const QByteArray& queue : queues)
            QVERIFY(QDir().mkpath(QString::fromLocal8Bit(HistoryDirectory(queue))));
        break;
    case DailyFailure::NoDirectory:
        addQueues(queues, false);
        break;
    }

    QVERIFY(capture(*m_capture, queues));

    // Each queue's first request comes only after the message for the one before was closed.
    QList<QByteArray> expected;
    for (const QByteArray& queue : queues) {
        if (failure != DailyFailure::Refused)
            expected.append(get(queue, GraphPeriod::Daily));
        expected.append({"message", "closed"});
    }
    QCOMPARE(m_log, expected);
    QCOMPARE(filesHere(), QStringList());
    QVERIFY(failure != DailyFailure::NoDirectory || !QDir(QStringLiteral("history")).exists());
}

void TestHistoryCapture::laterFailureEndsTheQueueSilently_data()
{
    QTest::addColumn<GraphPeriod>("failing");
    QTest::newRow("weekly") << GraphPeriod::Weekly;
    QTest::newRow("monthly") << GraphPeriod::Monthly;
    QTest::newRow("yearly") << GraphPeriod::Yearly;
}

void TestHistoryCapture::laterFailureEndsTheQueueSilently()
{
    QFETCH(GraphPeriod, failing);
    addQueues({"a", "b"});
    m_router->failPath(FakeRouter::graphPath("a", failing), FakeRouter::Failure::CloseMidBody);

    QVERIFY(capture(*m_capture, {"a", "b"}));

    QStringList files;
    QList<QByteArray> requests;
    for (const GraphPeriod period : AllGraphPeriods) {
        if (period > failing)
            break;
        requests.append(get("a", period));
        if (period != failing)
            files.append(historyFile("a", Start, period));
    }
    for (const GraphPeriod period : AllGraphPeriods) {
        requests.append(get("b", period));
        files.append(historyFile("b", Start, period));
    }
    files.sort();
    QCOMPARE(m_log, requests);
    QCOMPARE(filesHere(), files);
}

void TestHistoryCapture::unsafeNameFailsLikeADailyFailure_data()
{
    QTest::addColumn<QByteArray>("name");
    // Each with the directory that a careless capture would write into.
    QTest::addColumn<QString>("lure");
    QTest::newRow("../x") << QByteArray("../x") << QStringLiteral("x");
    QTest::newRow("a/b") << QByteArray("a/b") << QStringLiteral("history/a/b");
    QTest::newRow("a\\b") << QByteArray("a\\b") << QStringLiteral("history/a\\b");
    QTest::newRow(".") << QByteArray(".") << QStringLiteral("history");
    QTest::newRow("..") << QByteArray("..") << QStringLiteral(".");
}

void TestHistoryCapture::unsafeNameFailsLikeADailyFailure()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, lure);
    QVERIFY(QDir().mkpath(lure));
    m_router->addQueue(name);
    addQueues({"ok"});

    QVERIFY(capture(*m_capture, {name, "ok"}));

    QList<QByteArray> expected = {"message", "closed"};
    QStringList files;
    for (const GraphPeriod period : AllGraphPeriods) {
        expected.append(get("ok", period));
        files.append(historyFile("ok", Start, period));
    }
    files.sort();
    QCOMPARE(m_log, expected);
    QCOMPARE(filesHere(), files);
}

void TestHistoryCapture::filesOfAQueueAppearWhenItEnds()
{
    addQueues({"a", "b"});
    QList<QStringList> filesAtRequest;
    connect(m_router.get(), &FakeRouter::requested, this,
            [&filesAtRequest] { filesAtRequest.append(filesHere()); });

    QVERIFY(capture(*m_capture, {"a", "b"}));

    QStringList filesOfA;
    for (const GraphPeriod period : AllGraphPeriods)
        filesOfA.append(historyFile("a", Start, period));
    filesOfA.sort();
    QCOMPARE(filesAtRequest.size(), 8);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(filesAtRequest.at(i), QStringList());
    for (int i = 4; i < 8; ++i)
        QCOMPARE(filesAtRequest.at(i), filesOfA);
    QCOMPARE(filesHere().size(), 8);
}

void TestHistoryCapture::dailyGraphThatCannotBeCommittedShowsTheMessage()
{
    addQueues({"a", "b"});
    // The directory goes while the queue's last graph is on its way: none of its files can be
    // put in place, the daily one first.
    connect(m_router.get(), &FakeRouter::requested, this, [](const QByteArray& path) {
        if (path == FakeRouter::graphPath("a", GraphPeriod::Yearly))
            QVERIFY(QDir(QString::fromLocal8Bit(HistoryDirectory("a"))).removeRecursively());
    });

    QVERIFY(capture(*m_capture, {"a", "b"}));

    QList<QByteArray> expected;
    QStringList files;
    for (const GraphPeriod period : AllGraphPeriods)
        expected.append(get("a", period));
    expected.append({"message", "closed"});
    for (const GraphPeriod period : AllGraphPeriods) {
        expected.append(get("b", period));
        files.append(historyFile("b", Start, period));
    }
    files.sort();
    QCOMPARE(m_log, expected);
    QCOMPARE(filesHere(), files);
}

void TestHistoryCapture::abortDropsTheCurrentDownload_data()
{
    QTest::addColumn<GraphPeriod>("interrupted");
    QTest::newRow("weekly") << GraphPeriod::Weekly;
    QTest::newRow("monthly") << GraphPeriod::Monthly;
    QTest::newRow("yearly") << GraphPeriod::Yearly;
}

// The graphs of the queue that were already downloaded are kept, the one under way is not.
void TestHistoryCapture::abortDropsTheCurrentDownload()
{
    QFETCH(GraphPeriod, interrupted);
    addQueues({"a", "b"});
    m_router->failPath(FakeRouter::graphPath("a", interrupted), FakeRouter::Failure::StallMidBody);
    QList<QByteArray> requests;
    QStringList files;
    for (const GraphPeriod period : AllGraphPeriods) {
        if (period > interrupted)
            break;
        requests.append(get("a", period));
        if (period != interrupted)
            files.append(historyFile("a", Start, period));
    }
    files.sort();
    QSignalSpy finished(m_capture.get(), &HistoryCapture::finished);
    QVERIFY(m_capture->start({"a", "b"}, m_router->node()));
    QTRY_COMPARE(m_log.size(), requests.size());
    QTest::qWait(100); // half the body arrives

    m_capture->abort();
    QCOMPARE(finished.size(), 1);
    QVERIFY(!m_capture->isRunning());
    QTest::qWait(100);
    QCOMPARE(m_log, requests);
    QCOMPARE(filesHere(), files);
    QCOMPARE(finished.size(), 1);
}

void TestHistoryCapture::abortWhileTheMessageIsOpenEndsTheCapture()
{
    addQueues({"b"});
    QVERIFY(QDir().mkpath(QStringLiteral("history/a")));
    m_capture->setDailyFailureHandler([this](const QByteArray&) {
        m_log.append("message");
        m_capture->abort(); // the program is being closed
    });
    QSignalSpy finished(m_capture.get(), &HistoryCapture::finished);
    QVERIFY(m_capture->start({"a", "b"}, m_router->node()));
    QTRY_COMPARE(finished.size(), 1);
    QTest::qWait(100);
    QCOMPARE(m_log, (QList<QByteArray>{get("a", GraphPeriod::Daily), "message"}));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(filesHere(), QStringList());
}

void TestHistoryCapture::neverTwoAtOnce()
{
    addQueues({"a"});
    QSignalSpy finished(m_capture.get(), &HistoryCapture::finished);
    QVERIFY(m_capture->start({"a"}, m_router->node()));
    QVERIFY(m_capture->isRunning());
    QVERIFY(!m_capture->start({"a"}, m_router->node()));
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_log.size(), 4);

    m_clock->advanceSeconds(60);
    QVERIFY(capture(*m_capture, {"a"}));
    QCOMPARE(m_log.size(), 8);
    QCOMPARE(finished.size(), 2);
}

void TestHistoryCapture::emptyListFinishesWithNothing()
{
    QVERIFY(capture(*m_capture, {}));
    QCOMPARE(m_log, QList<QByteArray>());
    QCOMPARE(filesHere(), QStringList());
}

QTEST_GUILESS_MAIN(TestHistoryCapture)
#include "tst_history_capture.moc"
