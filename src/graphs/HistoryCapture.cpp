// SPDX-License-Identifier: MIT
#include "HistoryCapture.h"

#include "GraphNames.h"

#include <QPointer>

HistoryCapture::HistoryCapture(const Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock),
      m_batches([this](const QList<CapturedQueue>& queues) { onCommitted(queues); })
{
    qRegisterMetaType<CapturedQueue>();
    m_download.setCommitDeferred(true);
    connect(&m_download, &DownloadGraph::finished, this, &HistoryCapture::onDownloadFinished);
}

void HistoryCapture::setDailyFailureHandler(std::function<void()> handler)
{
    m_dailyFailure = std::move(handler);
}

bool HistoryCapture::start(const QList<QByteArray>& queueNames, const QByteArray& nodeAddress)
{
    if (m_running)
        return false;
    m_running = true;
    m_waiting = false;
    const quint64 run = ++m_run;
    m_queues = queueNames;
    m_node = nodeAddress;
    m_queue = -1;
    m_uncommittedDailies = 0;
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
        CapturedQueue interrupted{m_queues.at(m_queue), 0, 0, {}};
        interrupted.outcome.failure = HttpFailure::Incomplete;
        interrupted.outcome.detail = QStringLiteral("Captura interrumpida");
        m_batches.add(interrupted, std::move(m_files));
    }
    m_files.clear();
    m_batches.finishNow();
    Q_EMIT finished();
}

// Addresses and file names in period order, each file name with the clock read anew.
HistoryCapture::QueueGraphs HistoryCapture::queueGraphs(const QByteArray& name) const
{
    QueueGraphs graphs;
    for (std::size_t i = 0; i < AllGraphPeriods.size(); ++i) {
        graphs.addresses[i] = GraphUrl(m_node, name, AllGraphPeriods[i]);
        graphs.files[i] = HistoryFileName(name, m_clock.now(), AllGraphPeriods[i]);
    }
    return graphs;
}

void HistoryCapture::nextQueue()
{
    if (!reportUncommittedDailies())
        return;
    // Holding back keeps the files waiting for the disk, and so the memory, bounded.
    m_waiting = m_batches.isFull();
    if (m_waiting)
        return;
    while (++m_queue < m_queues.size()) {
        const QByteArray& name = m_queues.at(m_queue);
        if (staysInsideHistory(name)) {
            m_graphs = queueGraphs(name);
            m_period = 0;
            m_queueOpen = true;
            downloadCurrent();
            return;
        }
        HttpOutcome outside;
        outside.failure = HttpFailure::WriteError;
        outside.detail = QStringLiteral("El nombre sale del historial");
        m_batches.add({name, 0, 0, outside}, {});
        if (!reportDailyFailure())
            return;
    }
    finishWhenCommitted();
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
        endQueue(HttpOutcome());
}

// The queue's files go to be committed; a daily graph that could not be downloaded is told at
// once, before the next queue starts.
void HistoryCapture::endQueue(const HttpOutcome& outcome)
{
    const bool dailyFailed = m_files.empty();
    m_queueOpen = false;
    m_batches.add({m_queues.at(m_queue), 0, 0, outcome}, std::move(m_files));
    m_files.clear();
    if (dailyFailed && !reportDailyFailure())
        return;
    nextQueue();
}

void HistoryCapture::onCommitted(const QList<CapturedQueue>& queues)
{
    for (const CapturedQueue& queue : queues) {
        // A daily graph downloaded but not put in place fails like its download would have.
        if (m_running && queue.downloaded > 0 && queue.stored == 0)
            ++m_uncommittedDailies;
        Q_EMIT queueCommitted(queue);
    }
    if (m_running && std::exchange(m_waiting, false))
        nextQueue();
}

// False when the capture was ended or replaced while a message was open.
bool HistoryCapture::reportUncommittedDailies()
{
    while (m_uncommittedDailies > 0) {
        --m_uncommittedDailies;
        if (!reportDailyFailure())
            return false;
    }
    return true;
}

bool HistoryCapture::reportDailyFailure()
{
    if (!m_dailyFailure)
        return true;
    const QPointer<HistoryCapture> self(this);
    const quint64 run = m_run;
    m_dailyFailure();
    return self && run == m_run;
}

// The capture ends once the last batch is in place and its failures told.
void HistoryCapture::finishWhenCommitted()
{
    m_queue = m_queues.size();
    m_batches.flush();
    m_waiting = !m_batches.isIdle();
    if (m_waiting)
        return;
    if (reportUncommittedDailies())
        end();
}

void HistoryCapture::end()
{
    m_running = false;
    ++m_run;
    Q_EMIT finished();
}
