// SPDX-License-Identifier: MIT
#include "CaptureBatches.h"

#include "ErrorText.h"

#include <QHash>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One open file per file system that the batch writes to, and whether flushing it worked.
struct FileSystem
{
    int descriptor;
    QString error;
};

// syncfs() writes back a file system's data and commits its journal once, with one flush of the
// device: for a batch of small files far cheaper than fdatasync() on each, which flushes the
// device every time. It reports write-back errors since the file was opened (Linux 5.8).
void syncFileSystems(QHash<dev_t, FileSystem>& fileSystems,
                     const CaptureBatches::SyncFileSystem& sync)
{
    for (FileSystem& fileSystem : fileSystems) {
        if (fileSystem.error.isEmpty() && sync(fileSystem.descriptor) != 0)
            fileSystem.error = ErrorText::systemDescription(errno);
    }
}

dev_t deviceOf(const PartFile& file)
{
    struct stat status = {};
    return ::fstat(file.descriptor(), &status) == 0 ? status.st_dev : dev_t(0);
}

} // namespace

CaptureBatches::CaptureBatches(Committed committed, QObject* parent)
    : QObject(parent), m_committed(std::move(committed)), m_syncFileSystem(::syncfs)
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(MaxWaitMs);
    connect(&m_wait, &QTimer::timeout, this, &CaptureBatches::sendWhenReady);
}

CaptureBatches::~CaptureBatches()
{
    m_committed = nullptr;
    finishNow();
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_worker.joinable())
        m_worker.join();
}

void CaptureBatches::add(const CapturedQueue& queue, std::vector<PartFile> files)
{
    if (m_gathered.empty())
        m_wait.start();
    m_gatheredFiles += files.size();
    m_heldFiles += files.size();
    m_gathered.push_back({queue, std::move(files)});
    m_gathered.back().result.downloaded = int(m_gathered.back().files.size());
    sendWhenReady();
}

void CaptureBatches::sendWhenReady()
{
    if (m_gathered.empty() || (m_gatheredFiles < MaxFiles && m_wait.isActive()))
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_sent.empty())
            return;
    }
    flush();
}

void CaptureBatches::flush()
{
    m_wait.stop();
    if (m_gathered.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_sent.push_back(std::move(m_gathered));
    }
    m_gathered.clear();
    m_gatheredFiles = 0;
    // Started with the first batch: a program that never captures starts no thread for it.
    if (!m_worker.joinable())
        m_worker = std::jthread([this] { work(); });
    m_wake.notify_one();
}

bool CaptureBatches::isIdle() const
{
    const std::lock_guard lock(m_mutex);
    return m_gathered.empty() && m_sent.empty() && !m_working && m_results.isEmpty();
}

void CaptureBatches::finishNow()
{
    flush();
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_sent.empty() && !m_working; });
    }
    deliver();
}

void CaptureBatches::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_sent.empty(); });
        if (m_sent.empty())
            return;
        Batch batch = std::move(m_sent.front());
        m_sent.pop_front();
        m_working = true;
        lock.unlock();
        const QList<CapturedQueue> results = commit(batch);
        batch.clear();
        lock.lock();
        m_results.append(results);
        m_working = false;
        m_done.notify_all();
        QMetaObject::invokeMethod(this, &CaptureBatches::deliver, Qt::QueuedConnection);
    }
}

// Data first, for every file, and with it any directory made for the files (syncfs() writes
// back the whole file system's metadata); then the renames, each queue's in period order up to
// its first failure; then the directories. A crash at any point leaves whole graphs and part
// files only.
QList<CapturedQueue> CaptureBatches::commit(Batch& batch) const
{
    QHash<dev_t, FileSystem> fileSystems;
    for (const Queue& queue : batch) {
        for (const PartFile& file : queue.files) {
            const dev_t device = deviceOf(file);
            if (!fileSystems.contains(device))
                fileSystems.insert(device, {::dup(file.descriptor()), {}});
        }
    }
    syncFileSystems(fileSystems, m_syncFileSystem);
    if (m_beforeRenames)
        m_beforeRenames();

    QList<CapturedQueue> results;
    for (Queue& queue : batch) {
        CapturedQueue& result = queue.result;
        for (std::size_t i = 0; i < queue.files.size(); ++i) {
            PartFile& file = queue.files[i];
            const QString error = fileSystems.value(deviceOf(file)).error;
            if (result.stored != int(i)) {
                file.discard();
            } else if (error.isEmpty() && file.commit()) {
                ++result.stored;
            } else {
                // The first graph missing is missing for this reason, not the download's.
                result.outcome.failure = GraphFailure::Own::WriteError;
                result.outcome.detail = error.isEmpty() ? file.errorString() : error;
                file.discard();
            }
        }
        results.append(result);
    }
    syncFileSystems(fileSystems, m_syncFileSystem); // the renames
    for (const FileSystem& fileSystem : std::as_const(fileSystems))
        ::close(fileSystem.descriptor);
    return results;
}

void CaptureBatches::deliver()
{
    QList<CapturedQueue> results;
    {
        const std::lock_guard lock(m_mutex);
        results.swap(m_results);
    }
    for (const CapturedQueue& queue : std::as_const(results))
        m_heldFiles -= std::size_t(queue.downloaded);
    // The worker is free for what gathered meanwhile.
    sendWhenReady();
    if (!results.isEmpty() && m_committed)
        m_committed(results);
}
