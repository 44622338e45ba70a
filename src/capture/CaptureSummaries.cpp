// SPDX-License-Identifier: MIT
#include "CaptureSummaries.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <vector>

CaptureSummaries::~CaptureSummaries()
{
    wait();
}

void CaptureSummaries::starting(const QByteArray& queue, const std::array<ArchivedGraph, 4>& graphs)
{
    const QString directory = m_directory.queueDirectory(queue);
    // A queue listed twice changes its directory twice: neither can tell what the other did.
    const auto known = m_queues.constFind(queue);
    const std::optional<DirectoryStamp> before =
        known == m_queues.cend() ? DirectoryStamp::of(directory) : std::nullopt;
    m_queues.insert(queue, {directory, before, graphs, std::nullopt, 0});
}

void CaptureSummaries::committed(const QByteArray& queue, int stored)
{
    const auto it = m_queues.find(queue);
    if (it == m_queues.end() || !it->before)
        return;
    it->after = DirectoryStamp::of(it->directory);
    it->stored = stored;
}

void CaptureSummaries::write()
{
    wait();
    m_writer = std::jthread([summaries = ArchiveSummaries(m_directory.summaryDirectory()),
                             queues = std::exchange(m_queues, {})] { update(summaries, queues); });
}

void CaptureSummaries::wait()
{
    if (m_writer.joinable())
        m_writer.join();
}

// A summary written within a tick of the directory's last change would not be trusted: when
// some summary is to be kept, the thread first waits until the capture's last change is a tick
// old (a tenth of a second where the file system's times are fine), but never longer than the
// coarsest tick, whatever the clocks say.
void CaptureSummaries::update(const ArchiveSummaries& summaries,
                              const QHash<QByteArray, Queue>& queues)
{
    // Where nothing has read the archive yet (a service without a desktop), there is none to keep.
    if (!QFileInfo::exists(summaries.directory()))
        return;
    std::vector<QHash<QByteArray, Queue>::const_iterator> kept;
    qint64 trustedFrom = 0;
    for (auto it = queues.cbegin(); it != queues.cend(); ++it) {
        if (it->before && it->after && summaries.told(it.key(), *it->before)) {
            kept.push_back(it);
            trustedFrom = std::max(trustedFrom, QueueSummary::trustedFromNs(*it->after));
        }
    }
    if (kept.empty())
        return;
    const qint64 waitNs =
        std::clamp<qint64>(trustedFrom - realTimeNs(), 0, QueueSummary::CoarseTickNs);
    std::this_thread::sleep_for(std::chrono::nanoseconds(waitNs));
    for (const auto& it : kept) {
        const auto stored = it->graphs.begin() + it->stored;
        summaries.addGraphs(it.key(), it->directory, *it->before, *it->after,
                            std::vector<ArchivedGraph>(it->graphs.begin(), stored));
    }
}
