// SPDX-License-Identifier: MIT
#pragma once

#include "Clock.h"
#include "DownloadGraph.h"
#include "PendingGraphFiles.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <array>
#include <functional>

// The daily capture: the four graphs of every queue into its history directory, one download
// after the other, without blocking the event loop. A queue's files appear together when the
// queue ends, each whole and flushed to disk.
class HistoryCapture final : public QObject
{
    Q_OBJECT

public:
    explicit HistoryCapture(const Clock& clock, QObject* parent = nullptr);

    // Called with the queue's name when its daily graph could not be stored.
    void setDailyFailureHandler(std::function<void(const QByteArray& queue)> handler);
    void setTransferTimeout(int ms) { m_download.setTransferTimeout(ms); }

    // Captures the queues in list order from the node, both taken as they stand now. False, and
    // nothing done, while a capture runs. finished() follows from the event loop.
    bool start(const QList<QByteArray>& queueNames, const QByteArray& nodeAddress);
    bool isRunning() const { return m_running; }
    // Drops the current download (no partial file is left), keeps the graphs of the current queue
    // that were already downloaded, and ends the capture with finished().
    void abort();

Q_SIGNALS:
    // The queue at this 1-based position of the list is being captured.
    void queueStarted(qsizetype position, qsizetype count);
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
    void endQueue();
    bool reportDailyFailure();
    void end();

    const Clock& m_clock;
    DownloadGraph m_download;
    PendingGraphFiles m_pending; // the current queue's graphs, committed when the queue ends
    std::function<void(const QByteArray&)> m_dailyFailure;

    QList<QByteArray> m_queues;
    QByteArray m_node;
    qsizetype m_queue = -1;
    std::size_t m_period = 0;
    QueueGraphs m_graphs;
    bool m_running = false;
    quint64 m_run = 0; // a new number for every start and abort
};
