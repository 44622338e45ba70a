// SPDX-License-Identifier: MIT
#pragma once

#include "ArchiveSummaries.h"
#include "DirectoryStamp.h"
#include "HistoryNames.h"
#include "WorkDirectory.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <thread>

// Keeps the queues' summaries true through a capture without listing a directory: the
// directory's stamp before the capture first touches it and once its graphs are in place, and
// the graphs put there. When the capture ends, a thread of its own adds them to each summary
// that told the directory before, if the directory is still as the capture left it; any other
// summary is left for the next reader to make again.
class CaptureSummaries final
{
public:
    explicit CaptureSummaries(const WorkDirectory& directory) : m_directory(directory) {}
    ~CaptureSummaries();
    CaptureSummaries(const CaptureSummaries&) = delete;
    CaptureSummaries& operator=(const CaptureSummaries&) = delete;

    // Before the queue's first part file is made in its directory (and before the directory is
    // made, when it is missing: no summary told a directory the capture made); the graphs in
    // period order.
    void starting(const QByteArray& queue, const std::array<ArchivedGraph, 4>& graphs);
    // Once the queue's first `stored` graphs are in place.
    void committed(const QByteArray& queue, int stored);
    // Hands what was committed to the writing thread, after the one before it has ended.
    void write();
    // Waits for the writing thread.
    void wait();

private:
    struct Queue
    {
        QString directory;
        std::optional<DirectoryStamp> before; // none: no summary can be kept up to date
        std::array<ArchivedGraph, 4> graphs;
        std::optional<DirectoryStamp> after;
        int stored = 0;
    };
    static void update(const ArchiveSummaries& summaries, const QHash<QByteArray, Queue>& queues);

    WorkDirectory m_directory;
    QHash<QByteArray, Queue> m_queues;
    std::jthread m_writer;
};
