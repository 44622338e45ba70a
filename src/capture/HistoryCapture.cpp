// SPDX-License-Identifier: MIT
#include "HistoryCapture.h"

#include "CaptureJournal.h"
#include "GraphAddress.h"
#include "HistoryNames.h"

namespace {

// The router itself did not answer, whatever the queue.
bool foundNoRouter(const GraphOutcome& outcome)
{
    return outcome.failure == HttpFailure::Refused || outcome.failure == HttpFailure::TimedOut;
}

CaptureJournal::Line journalLine(const CapturedQueue& queue)
{
    return {queue.stamp, queue.name, queue.stored, CaptureJournal::reason(queue), queue.durationMs};
}

} // namespace

HistoryCapture::HistoryCapture(const Clock& clock, const WorkDirectory& directory, QObject* parent)
    : QObject(parent), m_clock(clock), m_directory(directory), m_summaries(directory),
      m_batches([this](const QList<CapturedQueue>& queues) { onCommitted(queues); })
{
    qRegisterMetaType<CapturedQueue>();
    m_download.setCommitDeferred(true);
    // A queue's directory removed by hand, or never there in a catalogue restored from a backup,
    // is made again as adding the queue made it; its summary's stamp is taken before.
    m_download.setMissingDirectoriesMade(true);
    connect(&m_download, &DownloadGraph::finished, this, &HistoryCapture::onDownloadFinished);
}

void HistoryCapture::setDailyFailureHandler(std::function<void(const CapturedQueue&)> handler)
{
    m_dailyFailure = std::move(handler);
}

bool HistoryCapture::start(const QList<QByteArray>& queueNames, const RouterConnection& router)
{
    if (m_running)
        return false;
    m_running = true;
    m_waiting = false;
    const quint64 run = ++m_run;
    m_queues = queueNames;
    m_router = router;
    m_download.setPinnedKey(router.pinnedKey);
    m_queue = -1;
    m_silentInRow = 0;
    m_untrusted = false;
    m_journalError.clear();
    QMetaObject::invokeMethod(
        this,
        [this, run] {
            if (run == m_run)
                nextQueue();
        },
        Qt::QueuedConnection);
    return true;
}

void HistoryCapture::abort()
{
    if (!m_running)
        return;
    m_download.abort();
    m_running = false;
    ++m_run;
    if (std::exchange(m_queueOpen, false)) {
        CapturedQueue interrupted{.name = m_queues.at(m_queue)};
        interrupted.outcome.failure = GraphFailure::Own::Interrupted;
        interrupted.stamp = m_graphs.dailyStamp;
        interrupted.durationMs = m_queueTime.elapsed();
        m_batches.add(interrupted, std::move(m_files));
    }
    m_files.clear();
    m_batches.finishNow();
    m_summaries.write();
    Q_EMIT finished();
}

// Addresses and file names in period order, each file name with the clock read anew.
HistoryCapture::QueueGraphs HistoryCapture::queueGraphs(const QByteArray& name) const
{
    QueueGraphs graphs;
    for (std::size_t i = 0; i < AllGraphPeriods.size(); ++i) {
        const QDateTime now = m_clock.now();
        if (i == 0)
            graphs.dailyStamp = now;
        graphs.addresses[i] = GraphUrl(m_router, name, AllGraphPeriods[i]);
        graphs.files[i] = m_directory.encodedPath(HistoryFileName(name, now, AllGraphPeriods[i]));
        graphs.graphs[i] = {ArchivedGraph::stampOf(now), AllGraphPeriods[i]};
    }
    return graphs;
}

void HistoryCapture::nextQueue()
{
    // Holding back keeps the files waiting for the disk, and so the memory, bounded.
    m_waiting = m_batches.isFull();
    if (m_waiting)
        return;
    while (++m_queue < m_queues.size()) {
        Q_EMIT queueStarted(m_queue + 1, m_queues.size());
        const QByteArray& name = m_queues.at(m_queue);
        // A router that is not the trusted one is asked nothing more; against a dead router
        // every queue would wait out its own time.
        if (m_untrusted) {
            skipQueue(name, CapturedQueue::Skipped::UntrustedRouter);
        } else if (m_silentInRow >= SilentQueuesBeforeGivingUp) {
            skipQueue(name, CapturedQueue::Skipped::RouterSilent);
        } else if (!staysInsideHistory(name)) {
            skipQueue(name, CapturedQueue::Skipped::UnsafeName);
        } else {
            m_graphs = queueGraphs(name);
            m_summaries.starting(name, m_graphs.graphs);
            m_period = 0;
            m_queueOpen = true;
            m_queueTime.start();
            downloadCurrent();
            return;
        }
    }
    finishWhenCommitted();
}

void HistoryCapture::skipQueue(const QByteArray& name, CapturedQueue::Skipped why)
{
    CapturedQueue skipped{.name = name};
    skipped.skipped = why;
    skipped.stamp = m_clock.now();
    m_batches.add(skipped, {});
}

void HistoryCapture::downloadCurrent()
{
    m_download.start(m_graphs.addresses[m_period], m_graphs.files[m_period]);
}

void HistoryCapture::onDownloadFinished(bool stored)
{
    if (!stored) {
        endQueue(m_download.outcome());
        return;
    }
    m_files.push_back(m_download.takeCompletedFile());
    if (++m_period < AllGraphPeriods.size())
        downloadCurrent();
    else
        endQueue(GraphOutcome());
}

void HistoryCapture::endQueue(const GraphOutcome& outcome)
{
    const bool dailyFailed = m_files.empty();
    m_silentInRow = dailyFailed && foundNoRouter(outcome) ? m_silentInRow + 1 : 0;
    if (outcome.failure == HttpFailure::KeyMismatch)
        m_untrusted = true;
    m_queueOpen = false;
    CapturedQueue queue{.name = m_queues.at(m_queue), .outcome = outcome};
    queue.stamp = m_graphs.dailyStamp;
    queue.durationMs = m_queueTime.elapsed();
    m_batches.add(queue, std::move(m_files));
    m_files.clear();
    nextQueue();
}

// A queue's daily failure is told once it is final, so a daily graph downloaded but not put in
// place is told like one that could not be downloaded. Its journal line follows its files.
void HistoryCapture::onCommitted(const QList<CapturedQueue>& queues)
{
    for (const CapturedQueue& queue : queues) {
        m_summaries.committed(queue.name, queue.stored);
        if (m_journal)
            m_journal->add(journalLine(queue));
        if (m_running && queue.stored == 0 && m_dailyFailure)
            m_dailyFailure(queue);
        Q_EMIT queueCommitted(queue);
    }
    QString journalError;
    if (m_journal && !m_journal->flush(&journalError))
        m_journalError = journalError;
    if (m_running && std::exchange(m_waiting, false))
        nextQueue();
}

// The capture ends once the last batch is in place and its failures told.
void HistoryCapture::finishWhenCommitted()
{
    m_queue = m_queues.size();
    m_batches.flush();
    m_waiting = !m_batches.isIdle();
    if (!m_waiting)
        end();
}

void HistoryCapture::end()
{
    m_running = false;
    ++m_run;
    m_summaries.write();
    Q_EMIT finished();
}
