// SPDX-License-Identifier: MIT
#include "CaptureController.h"

#include "CaptureLock.h"
#include "Clock.h"
#include "GraphPeriod.h"
#include "PartFile.h"

CaptureController::CaptureController(const Clock& clock, const WorkDirectory& directory,
                                     Source source, QObject* parent)
    : QObject(parent), m_clock(clock), m_directory(directory), m_source(std::move(source)),
      m_journal(directory), m_capture(clock, directory)
{
    m_capture.setJournal(&m_journal);
    m_capture.setDailyFailureHandler([this](const CapturedQueue& queue) {
        m_running.failures.append(
            {queue.name, CaptureJournal::reason(queue), queue.metUntrustedRouter()});
    });
    connect(&m_capture, &HistoryCapture::queueCommitted, this, [this](const CapturedQueue& queue) {
        if (queue.stored == int(AllGraphPeriods.size()))
            ++m_running.complete;
        else
            m_running.incomplete.append(queue.name);
    });
    connect(&m_capture, &HistoryCapture::queueStarted, this, &CaptureController::onQueueStarted);
    connect(&m_capture, &HistoryCapture::finished, this, &CaptureController::onFinished);
}

// Tells nobody of the capture it ends: its receivers may be going too.
CaptureController::~CaptureController()
{
    m_capture.disconnect(this);
    m_capture.abort();
}

void CaptureController::checkMinute()
{
    const QDateTime now = m_clock.now();
    if (!m_sourceLoaded) {
        if (!m_firstMinute.isValid())
            m_firstMinute = now;
        return;
    }
    // The lock first: a holder that ended just before the save minute leaves it to this check.
    const bool mayCapture = holdCapture();
    if (!m_schedule.isDue(now, m_source.saveTime()) || !mayCapture)
        return;
    if (m_capture.isRunning())
        m_waiting = true;
    else
        start();
}

void CaptureController::sourceLoaded()
{
    m_sourceLoaded = true;
    const bool mayCapture = holdCapture();
    if (!m_firstMinute.isValid())
        return;
    const QString saveTime = m_source.saveTime();
    // Both are asked: each marks what it finds due as done.
    const bool dueAtFirst = m_schedule.isDue(m_firstMinute, saveTime);
    const bool dueSince = m_schedule.isDue(m_clock.now(), saveTime);
    if ((dueAtFirst || dueSince) && mayCapture)
        start();
}

void CaptureController::captureNow()
{
    if (!m_capture.isRunning() && holdCapture())
        start();
}

void CaptureController::stop()
{
    m_waiting = false;
    m_running.failures.clear();
    m_running.stopped = m_capture.isRunning();
    m_capture.abort();
}

bool CaptureController::holdCapture()
{
    if (!m_lock)
        return true;
    if (!m_lock->isHeld()) {
        const bool elsewhere = m_lock->take() == CaptureLock::Claim::HeldElsewhere;
        if (std::exchange(m_heldElsewhere, elsewhere) != elsewhere)
            Q_EMIT heldElsewhereChanged(elsewhere);
        if (!m_lock->isHeld())
            return !elsewhere;
    }
    if (!std::exchange(m_leftoversLookedAt, true))
        removeLeftoverPartFiles();
    return true;
}

void CaptureController::start()
{
    const QList<QByteArray> queues = m_source.queueNames();
    m_running = {};
    m_running.started = m_clock.now();
    m_running.count = queues.size();
    m_progressShown = {};
    m_capture.start(queues, m_source.router());
    Q_EMIT started();
}

void CaptureController::onQueueStarted(qsizetype position, qsizetype count)
{
    const QDateTime now = m_clock.now();
    if (m_progressShown.isValid() && qAbs(m_progressShown.msecsTo(now)) < 1000)
        return;
    m_progressShown = now;
    Q_EMIT progress(position, count);
}

void CaptureController::onFinished()
{
    m_running.journalError = m_capture.journalError();
    Q_EMIT finished(m_running);
    if (std::exchange(m_waiting, false))
        start();
}

// Only a holder that is gone can have left part files, and only in the directory's capture: the
// part files of another program's capture are its own. Listing every queue's directory is left
// to a thread; the capture that starts now writes files newer than the new lock.
void CaptureController::removeLeftoverPartFiles()
{
    const QDateTime lockTaken = m_lock->replacedLeftoverAt();
    if (!lockTaken.isValid()) {
        Q_EMIT leftoverPartFilesRemoved(0);
        return;
    }
    const QString historyRoot = m_directory.historyRoot();
    m_leftoverRemoval.start(
        [historyRoot, lockTaken](std::stop_token stop) {
            return PartFile::removeStrays(historyRoot, lockTaken, stop);
        },
        [this](int removed) { Q_EMIT leftoverPartFilesRemoved(removed); });
}

void CaptureController::waitForLeftoverRemoval()
{
    m_leftoverRemoval.wait();
}
