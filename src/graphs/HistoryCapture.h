// SPDX-License-Identifier: MIT
#pragma once

#include "CaptureBatches.h"
#include "CapturedQueue.h"
#include "Clock.h"
#include "DownloadGraph.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <array>
#include <functional>
#include <vector>

// The daily capture: the four graphs of every queue into its history directory, one download
// after the other, without blocking the event loop. Each graph is written to a part file and
// put in place with the other graphs of its batch once their data is on disk (CaptureBatches),
// so a graph file appears only whole and lasts.
class HistoryCapture final : public QObject
{
    Q_OBJECT

public:
    explicit HistoryCapture(const Clock& clock, QObject* parent = nullptr);

    // Called when a queue's daily graph could not be stored. It shows the message and returns
    // once the user has closed it; only then does the next queue start. A daily graph that was
    // downloaded but could not be put in place is reported between queues once its batch is
    // committed, or before finished().
    void setDailyFailureHandler(std::function<void()> handler);
    void setTransferTimeout(int ms) { m_download.setTransferTimeout(ms); }
    CaptureBatches& batches() { return m_batches; }

    // Captures the queues in list order from the node, both taken as they stand now. False, and
    // nothing done, while a capture runs. finished() follows from the event loop once every
    // queue's files are on disk and in place.
    bool start(const QList<QByteArray>& queueNames, const QByteArray& nodeAddress);
    bool isRunning() const { return m_running; }
    // Drops the current download (no partial file is left), keeps the graphs of the current queue
    // that were already downloaded, puts every graph downloaded in place (waiting for the disk),
    // and ends the capture with finished().
    void abort();

Q_SIGNALS:
    // A queue's result is final: its stored graphs are on disk and in place. In list order.
    void queueCommitted(const CapturedQueue& queue);
    void finished();

private:
    struct QueueGraphs
    {
        std::array<QByteArray, 4> addresses;
        std::array<QByteArray, 4> files;
    };

    QueueGraphs queueGraphs(const QByteArray& name) const;
    void nextQueue();
    void downloadCurrent();
    void onDownloadFinished(bool stored);
    void endQueue(const HttpOutcome& outcome);
    void onCommitted(const QList<CapturedQueue>& queues);
    bool reportUncommittedDailies();
    bool reportDailyFailure();
    void finishWhenCommitted();
    void end();

    const Clock& m_clock;
    DownloadGraph m_download;
    std::function<void()> m_dailyFailure;

    QList<QByteArray> m_queues;
    QByteArray m_node;
    qsizetype m_queue = -1;
    std::size_t m_period = 0;
    QueueGraphs m_graphs;
    std::vector<PartFile> m_files; // the current queue's graphs, written whole
    int m_uncommittedDailies = 0;  // daily graphs downloaded but not put in place, not yet told
    bool m_running = false;
    bool m_queueOpen = false; // the current queue is downloading, not yet handed to the batches
    bool m_waiting = false;   // for the batches to make room, or to be committed at the end
    quint64 m_run = 0;        // a new number for every start and abort
    CaptureBatches m_batches; // last: its worker may still report while the rest is there
};
