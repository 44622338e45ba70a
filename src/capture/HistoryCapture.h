// SPDX-License-Identifier: MIT
#pragma once

#include "CaptureBatches.h"
#include "CaptureSummaries.h"
#include "CapturedQueue.h"
#include "Clock.h"
#include "DownloadGraph.h"
#include "RouterConnection.h"
#include "WorkDirectory.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <array>
#include <functional>
#include <vector>

class CaptureJournal;

// The daily capture: the four graphs of every queue into its history directory, one download
// after the other, without blocking the event loop. Each graph is written to a part file and
// put in place with the other graphs of its batch once their data is on disk (CaptureBatches),
// so a graph file appears only whole and lasts. Nothing waits on a person: failures are told as
// they become final, and the capture goes on. The queues' summaries are kept up to date
// (CaptureSummaries) once it ends.
class HistoryCapture final : public QObject
{
    Q_OBJECT

public:
    // Queues in a row whose daily graph found no router before the rest are given up at once.
    static constexpr int SilentQueuesBeforeGivingUp = 3;

    HistoryCapture(const Clock& clock, const WorkDirectory& directory, QObject* parent = nullptr);

    // Called with a queue, in list order, once it is final that its daily graph was not stored.
    void setDailyFailureHandler(std::function<void(const CapturedQueue& queue)> handler);
    // Each queue's line goes to the journal when its graphs are in place; the journal is flushed
    // with each batch. None by default.
    void setJournal(CaptureJournal* journal) { m_journal = journal; }
    void setTransferTimeout(int ms) { m_download.setTransferTimeout(ms); }
    CaptureBatches& batches() { return m_batches; }

    // Captures the queues in list order from the router, both taken as they stand now. False,
    // and nothing done, while a capture runs. finished() follows from the event loop once every
    // queue's files are on disk and in place. Once a graph meets a key other than the pinned one,
    // the queues after it are given up at once: the router is not the one trusted.
    bool start(const QList<QByteArray>& queueNames, const RouterConnection& router);
    bool isRunning() const { return m_running; }
    // Why the journal could not be written during the last capture; empty when it could.
    const QString& journalError() const { return m_journalError; }
    // Drops the current download (no partial file is left), keeps the graphs of the current queue
    // that were already downloaded, puts every graph downloaded in place (waiting for the disk),
    // and ends the capture with finished().
    void abort();

Q_SIGNALS:
    // The queue at this 1-based position of the list is being captured.
    void queueStarted(qsizetype position, qsizetype count);
    // A queue's result is final: its stored graphs are on disk and in place. In list order.
    void queueCommitted(const CapturedQueue& queue);
    void finished();

private:
    struct QueueGraphs
    {
        std::array<QByteArray, 4> addresses;
        std::array<QByteArray, 4> files;
        std::array<ArchivedGraph, 4> graphs; // the files' names, read
        QDateTime dailyStamp;
    };

    QueueGraphs queueGraphs(const QByteArray& name) const;
    void nextQueue();
    void skipQueue(const QByteArray& name, CapturedQueue::Skipped why);
    void downloadCurrent();
    void onDownloadFinished(bool stored);
    void endQueue(const GraphOutcome& outcome);
    void onCommitted(const QList<CapturedQueue>& queues);
    void finishWhenCommitted();
    void end();

    const Clock& m_clock;
    WorkDirectory m_directory;
    DownloadGraph m_download;
    std::function<void(const CapturedQueue&)> m_dailyFailure;
    QString m_journalError;
    CaptureJournal* m_journal = nullptr;

    QList<QByteArray> m_queues;
    RouterConnection m_router;
    qsizetype m_queue = -1;
    std::size_t m_period = 0;
    QueueGraphs m_graphs;
    QElapsedTimer m_queueTime;
    std::vector<PartFile> m_files; // the current queue's graphs, written whole
    int m_silentInRow = 0;         // queues whose daily graph found no router, in a row
    bool m_untrusted = false;      // a graph met a key other than the pinned one
    bool m_running = false;
    bool m_queueOpen = false; // the current queue is downloading, not yet handed to the batches
    bool m_waiting = false;   // for the batches to make room, or to be committed at the end
    quint64 m_run = 0;        // a new number for every start and abort
    CaptureSummaries m_summaries;
    CaptureBatches m_batches; // last: its worker may still report while the rest is there
};
