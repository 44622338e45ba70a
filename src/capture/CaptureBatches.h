// SPDX-License-Identifier: MIT
#pragma once

#include "CapturedQueue.h"
#include "DurableFiles.h"
#include "PartFile.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Puts the capture's graph files in place in batches of whole queues. A worker thread, started
// with the first batch, writes a batch's data to disk, renames the files into place in order,
// and makes the renames last (DurableFiles: on Linux one syncfs() per file system before the
// renames and one after). Downloading goes on meanwhile; the event loop never waits on the disk
// except in finishNow().
//
// A batch goes to the worker at MaxFiles files, or after MaxWaitMs, once no other batch waits
// for it: while the disk is slow the next batch grows instead, so that a slow disk costs fewer
// flushes rather than a stalled download.
class CaptureBatches final : public QObject
{
    Q_OBJECT

public:
    // Each flush also slows the file creations running beside it, so a fast router is better
    // served by few large batches: 64 files a batch cost a fifth more time than 256.
    static constexpr std::size_t MaxFiles = 256;
    static constexpr int MaxWaitMs = 250;
    // Files waiting for the disk (each an open descriptor, well below the usual limit of 1024)
    // before the capture should wait: one batch with the worker while the next gathers.
    static constexpr std::size_t MaxHeldFiles = 2 * MaxFiles;

    // Told, from the event loop, the queues whose batch was committed, in the order added.
    using Committed = std::function<void(const QList<CapturedQueue>& queues)>;

    explicit CaptureBatches(Committed committed, QObject* parent = nullptr);
    ~CaptureBatches() override;

    // The queue's files, written whole, in period order; a queue without files is reported in
    // its turn all the same.
    void add(const CapturedQueue& queue, std::vector<PartFile> files);
    // Sends the batch being gathered to the worker now.
    void flush();
    // MaxHeldFiles wait for the disk: the capture should wait for committed() before adding.
    bool isFull() const { return m_heldFiles >= MaxHeldFiles; }
    // Nothing gathered, nothing with the worker, nothing left to report.
    bool isIdle() const;
    // Commits everything now, reporting it before returning: for a capture that is ending.
    void finishNow();

    // The system's flush (DurableFiles::systemFlush) unless tests watch or fail it; set before
    // the first add().
    void setFlush(DurableFiles::Flush flush) { m_flush = std::move(flush); }
    // Runs on the worker between a batch's flush and its renames (for crash tests).
    void setBeforeRenames(std::function<void()> hook) { m_beforeRenames = std::move(hook); }
    // How long a batch that has not filled waits: MaxWaitMs, unless a test wants full batches
    // however slowly its graphs come.
    void setMaxWait(int ms) { m_wait.setInterval(ms); }

private:
    struct Queue
    {
        CapturedQueue result;
        std::vector<PartFile> files;
    };
    using Batch = std::vector<Queue>;

    void sendWhenReady();
    void work();
    QList<CapturedQueue> commit(Batch& batch) const;
    void deliver();

    Committed m_committed;
    DurableFiles::Flush m_flush;
    std::function<void()> m_beforeRenames;
    Batch m_gathered;
    std::size_t m_gatheredFiles = 0;
    std::size_t m_heldFiles = 0; // gathered, sent and with the worker
    QTimer m_wait;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // work for the worker, or stop
    std::condition_variable m_done; // a batch committed
    std::deque<Batch> m_sent;
    bool m_working = false;
    bool m_stop = false;
    QList<CapturedQueue> m_results;
    std::jthread m_worker;
};
