// SPDX-License-Identifier: MIT
#include "CaptureService.h"

#include "Clock.h"

#include <cstdio>

namespace {

QString minuteOf(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("HH:mm"));
}

} // namespace

CaptureService::CaptureService(const Clock& clock, const WorkDirectory& directory, QObject* parent)
    : QObject(parent), m_clock(clock), m_directory(directory), m_lock(directory),
      m_source(directory),
      m_controller(clock, directory,
                   {[this] { return m_source.queueNames(); }, [this] { return m_source.router(); },
                    [this] { return m_source.saveTime(); }})
{
    m_controller.setLock(&m_lock);
    m_tick.setInterval(TickMs);
    connect(&m_tick, &QTimer::timeout, this, &CaptureService::onTick);
    connect(&m_controller, &CaptureController::finished, this, &CaptureService::onFinished);
}

void CaptureService::say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

bool CaptureService::start(bool once)
{
    m_once = once;
    if (!takeCapture())
        return false;
    m_source.refresh();
    if (!m_source.catalogueProblem().isEmpty())
        say(m_source.catalogueProblem());
    if (once && !m_source.hasCatalogue())
        return false;
    if (once) {
        m_controller.captureNow();
        return true;
    }
    say(QStringLiteral("capturando en %1: %2").arg(m_directory.root(), m_source.description()));
    // As the desktop program starts: the first minute is noted, then the source is loaded.
    m_minute = minuteOf(m_clock.now());
    m_controller.checkMinute();
    m_controller.sourceLoaded();
    m_tick.start();
    return true;
}

bool CaptureService::takeCapture()
{
    switch (m_lock.take()) {
    case CaptureLock::Claim::Held:
        return true;
    case CaptureLock::Claim::HeldElsewhere:
        say(QStringLiteral("otro programa ya captura en %1 (%2)")
                .arg(m_directory.root(), m_lock.holder()));
        return false;
    case CaptureLock::Claim::Unavailable:
        say(QStringLiteral("no se puede capturar en %1: %2")
                .arg(m_directory.root(), m_lock.errorString()));
        return false;
    }
    return false;
}

// The catalogue and the settings are looked at once a minute, before the schedule is asked.
void CaptureService::onTick()
{
    const QString minute = minuteOf(m_clock.now());
    if (minute == m_minute)
        return;
    m_minute = minute;
    if (m_source.refresh()) {
        if (!m_source.catalogueProblem().isEmpty())
            say(m_source.catalogueProblem());
        say(QStringLiteral("leídos de nuevo el catálogo y la configuración: ") +
            m_source.description());
    }
    m_controller.checkMinute();
}

void CaptureService::stop()
{
    if (std::exchange(m_ending, true))
        return;
    m_tick.stop();
    if (m_controller.isRunning())
        m_controller.stop(); // finished() follows at once
    else
        Q_EMIT ended(Completed);
}

void CaptureService::onFinished(const CaptureController::Result& result)
{
    say(CaptureReport::serviceLine(result));
    if (!m_once && !m_ending)
        return;
    const bool complete = !result.stopped && result.complete == result.count;
    // Ended by its capture and not by a signal, nobody waits: a later start would not look for
    // what a holder that is gone left.
    if (!m_ending)
        m_controller.waitForLeftoverRemoval();
    Q_EMIT ended(m_once && !complete ? SomeFailed : Completed);
}
