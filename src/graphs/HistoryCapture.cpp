// SPDX-License-Identifier: MIT
#include "HistoryCapture.h"

#include "GraphNames.h"

#include <QPointer>

HistoryCapture::HistoryCapture(const Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock)
{
    m_download.setCommitDeferred(true);
    connect(&m_download, &DownloadGraph::finished, this, &HistoryCapture::onDownloadFinished);
}

void HistoryCapture::setDailyFailureHandler(std::function<void(const QByteArray&)> handler)
{
    m_dailyFailure = std::move(handler);
}

bool HistoryCapture::start(const QList<QByteArray>& queueNames, const QByteArray& nodeAddress)
{
    if (m_running)
        return false;
    m_running = true;
    const quint64 run = ++m_run;
    m_queues = queueNames;
    m_node = nodeAddress;
    m_queue = -1;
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
    m_pending.commit();
    end();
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
    while (++m_queue < m_queues.size()) {
        Q_EMIT queueStarted(m_queue + 1, m_queues.size());
        const QByteArray& name = m_queues.at(m_queue);
        if (staysInsideHistory(name)) {
            m_graphs = queueGraphs(name);
            m_period = 0;
            downloadCurrent();
            return;
        }
        if (!reportDailyFailure())
            return;
    }
    end();
}

void HistoryCapture::downloadCurrent()
{
    m_download.start(m_graphs.addresses[m_period], m_graphs.files[m_period]);
}

void HistoryCapture::onDownloadFinished(bool stored)
{
    if (stored) {
        m_pending.add(m_download.takeCompletedFile());
        if (++m_period < AllGraphPeriods.size()) {
            downloadCurrent();
            return;
        }
    }
    endQueue();
}

// The queue's files are committed in period order; one that cannot be committed fails like its
// download would have, so a daily graph that is not in place shows the message.
void HistoryCapture::endQueue()
{
    if (m_pending.commit() == 0 && !reportDailyFailure())
        return;
    nextQueue();
}

// False when the capture was ended or replaced while the message was open.
bool HistoryCapture::reportDailyFailure()
{
    if (!m_dailyFailure)
        return true;
    const QPointer<HistoryCapture> self(this);
    const quint64 run = m_run;
    m_dailyFailure(m_queues.at(m_queue));
    return self && run == m_run;
}

void HistoryCapture::end()
{
    m_running = false;
    ++m_run;
    Q_EMIT finished();
}
