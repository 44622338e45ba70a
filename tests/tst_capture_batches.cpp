// SPDX-License-Identifier: MIT
#include "CaptureBatches.h"
#include "TestFiles.h"
#include "TestPlatform.h"
#include "WorkDirectory.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <mutex>

class TestCaptureBatches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void batchesHoldWholeQueuesUpToMaxFiles();
    void aQueueStopsAtItsFirstFileThatCannotBePutInPlace();
    void graphsTakeTheirNamesBetweenTwoFlushes();
    void aFullBatchGoesWithoutWaitingForTheTimer();
    void graphsGatheredAtTheEndArePutInPlace();
    void whileTheDiskIsSlowTheNextBatchGrows();

private:
    // A queue's four graphs, written to their part files.
    std::vector<PartFile> writeQueue(const QByteArray& name);
    // The names of a queue's four graphs as filesUnder() gives them, as part files or in place.
    static QStringList namesOf(const QByteArray& queue, bool parts);
    // From now on each flush of the file system notes the files present, then flushes.
    void watchFlushes();
    // Waits for that many flushes without running the event loop.
    bool waitForFlushes(qsizetype count);
    WorkDirectory work() const { return WorkDirectory(m_dir->path()); }
    // "a/0.gif" in the test's directory.
    QByteArray at(const QByteArray& name) const { return work().encodedPath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CaptureBatches> m_batches;
    QList<QList<CapturedQueue>> m_committed; // one entry per batch
    std::mutex m_flushMutex;
    std::condition_variable m_flushed;
    QList<QStringList> m_flushes; // the files present at each flush, on the worker
};

void TestCaptureBatches::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_committed.clear();
    m_flushes.clear();
    m_batches = std::make_unique<CaptureBatches>(
        [this](const QList<CapturedQueue>& queues) { m_committed.append(queues); });
}

void TestCaptureBatches::cleanup()
{
    m_batches.reset();
    m_dir.reset();
}

std::vector<PartFile> TestCaptureBatches::writeQueue(const QByteArray& name)
{
    QDir(m_dir->path()).mkpath(QString::fromLatin1(name));
    std::vector<PartFile> files(4);
    for (int i = 0; i < 4; ++i) {
        const QByteArray content = name + '/' + QByteArray::number(i);
        if (!files[i].open(at(content + ".gif")) || !files[i].write(content.data(), content.size()))
            return {};
    }
    return files;
}

QStringList TestCaptureBatches::namesOf(const QByteArray& queue, bool parts)
{
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = queue + '/' + QByteArray::number(i) + ".gif";
        names.append(QString::fromLatin1("./" + (parts ? PartFile::partName(name) : name)));
    }
    return names;
}

void TestCaptureBatches::watchFlushes()
{
    m_batches->setSyncFileSystem([this](int descriptor) {
        const std::lock_guard lock(m_flushMutex);
        m_flushes.append(filesUnder(work().root()));
        m_flushed.notify_all();
        return flushFileSystem(descriptor);
    });
}

bool TestCaptureBatches::waitForFlushes(qsizetype count)
{
    std::unique_lock lock(m_flushMutex);
    return m_flushed.wait_for(lock, std::chrono::seconds(10),
                              [&] { return m_flushes.size() >= count; });
}

void TestCaptureBatches::batchesHoldWholeQueuesUpToMaxFiles()
{
    const int fullBatch = int(CaptureBatches::MaxFiles / 4);
    for (int i = 0; i <= fullBatch; ++i)
        m_batches->add({.name = "q" + QByteArray::number(i)},
                       writeQueue("q" + QByteArray::number(i)));

    // The last queue did not fit: the ones before it (MaxFiles files) went together, the last
    // follows when its wait is over (on a loaded machine perhaps before the test looks).
    QTRY_VERIFY(!m_committed.isEmpty());
    QCOMPARE(m_committed.at(0).size(), fullBatch);
    QTRY_COMPARE_WITH_TIMEOUT(m_committed.size(), 2, CaptureBatches::MaxWaitMs * 20);
    QCOMPARE(m_committed.at(1).size(), 1);
    QVERIFY(m_batches->isIdle());

    for (const QList<CapturedQueue>& batch : std::as_const(m_committed)) {
        for (const CapturedQueue& queue : batch) {
            QCOMPARE(queue.downloaded, 4);
            QCOMPARE(queue.stored, 4);
            QVERIFY(queue.outcome.ok());
        }
    }
    QCOMPARE(m_committed.at(0).first().name, QByteArray("q0"));
    QCOMPARE(filesUnder(work().root()).size(), (fullBatch + 1) * 4);
    for (const QString& file : filesUnder(work().root()))
        QVERIFY(!file.endsWith(u".part"));
}

void TestCaptureBatches::aQueueStopsAtItsFirstFileThatCannotBePutInPlace()
{
    std::vector<PartFile> broken = writeQueue("a");
    // The second graph's part file goes before the batch is committed.
    QVERIFY(QFile::remove(QFile::decodeName(PartFile::partName(at("a/1.gif")))));
    m_batches->add({.name = "a"}, std::move(broken));
    m_batches->add({.name = "b"}, writeQueue("b"));
    m_batches->finishNow();

    QCOMPARE(m_committed.size(), 1);
    const QList<CapturedQueue>& queues = m_committed.first();
    QCOMPARE(queues.size(), 2);
    QCOMPARE(queues.at(0).stored, 1);
    QCOMPARE(queues.at(0).outcome.failure, GraphFailure::Own::WriteError);
    QVERIFY(!queues.at(0).outcome.detail.isEmpty());
    QCOMPARE(queues.at(1).stored, 4);
    QCOMPARE(filesUnder(work().root()),
             (QStringList{"./a/0.gif", "./b/0.gif", "./b/1.gif", "./b/2.gif", "./b/3.gif"}));
}

// A power cut leaves whole graphs or part files: the data is on disk before any graph takes its
// name, and the names are on disk before the queue is told stored.
void TestCaptureBatches::graphsTakeTheirNamesBetweenTwoFlushes()
{
    watchFlushes();
    m_batches->add({.name = "a"}, writeQueue("a"));
    m_batches->finishNow();

    QCOMPARE(m_flushes, (QList<QStringList>{namesOf("a", true), namesOf("a", false)}));
    QCOMPARE(m_committed.size(), 1);
}

// MaxFiles files go to the disk as soon as they are there; the timer is only for a batch that
// does not fill. It cannot fire here: no event loop runs while the test waits.
void TestCaptureBatches::aFullBatchGoesWithoutWaitingForTheTimer()
{
    watchFlushes();
    QStringList graphs;
    for (int i = 0; i < int(CaptureBatches::MaxFiles / 4); ++i) {
        const QByteArray name = "q" + QByteArray::number(i);
        m_batches->add({.name = name}, writeQueue(name));
        graphs += namesOf(name, false);
    }
    graphs.sort();

    QVERIFY(waitForFlushes(2));
    const std::lock_guard lock(m_flushMutex);
    QCOMPARE(m_flushes.at(1), graphs);
}

// The last queues of a capture wait up to MaxWaitMs for their batch; the program may end
// before that.
void TestCaptureBatches::graphsGatheredAtTheEndArePutInPlace()
{
    m_batches->add({.name = "a"}, writeQueue("a"));
    m_batches.reset();

    QCOMPARE(filesUnder(work().root()), namesOf("a", false));
}

// One batch waits for the disk and one for the worker: the next one grows past MaxFiles instead
// of going too, so a slow disk costs fewer flushes; at MaxHeldFiles the capture is told to wait.
void TestCaptureBatches::whileTheDiskIsSlowTheNextBatchGrows()
{
    bool held = true;
    int flushes = 0; // two per batch: its data, then its names
    const auto release = [this, &held] {
        const std::lock_guard lock(m_flushMutex);
        held = false;
        m_flushed.notify_all();
    };
    const auto releaseAtTheEnd = qScopeGuard(release);
    m_batches->setSyncFileSystem([this, &held, &flushes](int descriptor) {
        std::unique_lock lock(m_flushMutex);
        ++flushes;
        m_flushed.notify_all();
        m_flushed.wait(lock, [&held] { return !held; });
        return flushFileSystem(descriptor);
    });
    const auto addQueues = [this](int first, int count) {
        for (int i = first; i < first + count; ++i) {
            QVERIFY(!m_batches->isFull());
            const QByteArray name = "q" + QByteArray::number(i);
            m_batches->add({.name = name}, writeQueue(name));
        }
    };
    addQueues(0, 1);
    m_batches->flush(); // taken by the worker, which waits for the disk
    {
        std::unique_lock lock(m_flushMutex);
        QVERIFY(m_flushed.wait_for(lock, std::chrono::seconds(10), [&flushes] { return flushes; }));
    }
    addQueues(1, 1);
    m_batches->flush(); // waits for the worker
    const int heldQueues = int(CaptureBatches::MaxHeldFiles / 4);
    static_assert(CaptureBatches::MaxHeldFiles / 4 - 2 > CaptureBatches::MaxFiles / 4);
    addQueues(2, heldQueues - 2); // one batch, past MaxFiles
    QVERIFY(m_batches->isFull());

    release();
    QTRY_VERIFY(m_batches->isIdle());
    QVERIFY(!m_batches->isFull());
    QCOMPARE(filesUnder(work().root()).size(), heldQueues * 4);
    const std::lock_guard lock(m_flushMutex);
    QCOMPARE(flushes, 3 * 2);
}

QTEST_GUILESS_MAIN(TestCaptureBatches)
#include "tst_capture_batches.moc"
