// SPDX-License-Identifier: MIT
#include "CaptureBatches.h"

CaptureBatches::CaptureBatches(Committed committed, QObject* parent)
    : QObject(parent), m_committed(std::move(committed)), m_flush(DurableFiles::systemFlush)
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

// Data first, for every file (on Linux with it any directory made for the files); then the
// renames, each queue's in period order up to its first failure; then the directories. A crash
// at any point leaves whole graphs and part files only.
QList<CapturedQueue> CaptureBatches::commit(Batch& batch) const
{
    DurableFiles durable(m_flush);
    for (const Queue& queue : batch) {
        for (const PartFile& file : queue.files)
            durable.add(file.descriptor());
    }
    durable.flushData();
    if (m_beforeRenames)
        m_beforeRenames();

    QList<CapturedQueue> results;
    for (Queue& queue : batch) {
        CapturedQueue& result = queue.result;
        for (std::size_t i = 0; i < queue.files.size(); ++i) {
            PartFile& file = queue.files[i];
            const QString error = durable.errorOf(file.descriptor());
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
    durable.flushRenames();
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
