// SPDX-License-Identifier: MIT
#pragma once

#include "CaptureJournal.h"
#include "CaptureReport.h"
#include "CaptureSchedule.h"
#include "HistoryCapture.h"
#include "ResultThread.h"
#include "WorkDirectory.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class CaptureLock;
class Clock;

// The daily capture's policy, for any program that captures: when the save minute comes (once a
// day, or right after a capture that was still running), the capture of every queue, its
// failures gathered for one report after it, its progress at most once a second, and the
// removal of the part files that an interrupted capture left behind.
class CaptureController final : public QObject
{
    Q_OBJECT

public:
    // What a capture takes, read at the moment it starts.
    struct Source
    {
        std::function<QList<QByteArray>()> queueNames;
        std::function<RouterConnection()> router;
        std::function<QString()> saveTime;
    };

    // How the capture went, and the queues whose daily graph was not stored, in list order.
    struct Result : CaptureReport::Summary
    {
        QList<CaptureReport::DailyFailure> failures;
    };

    CaptureController(const Clock& clock, const WorkDirectory& directory, Source source,
                      QObject* parent = nullptr);
    // Ends a running capture (its last lines go to the journal) and the part files' removal.
    ~CaptureController() override;

    // At each change of the current minute: starts the capture when the save minute is due, or
    // right after the one that is running. Until the source is loaded the minute is only noted.
    void checkMinute();
    // The catalogue and the settings are loaded: the first check runs now, for the first minute
    // noted and for any save minute passed since, so that no start loses the day to an empty
    // list.
    void sourceLoaded();
    // Captures every queue now, as the save minute does, without taking the day's capture;
    // nothing while one runs.
    void captureNow();
    // Nothing more is captured or told: the waiting capture and the failures are dropped, and the
    // running download leaves no file. The running capture's finished() comes before this
    // returns, marked stopped.
    void stop();
    bool isRunning() const { return m_capture.isRunning(); }

    // With a lock, nothing is captured unless this program holds the directory's capture: it is
    // tried for at the first check and at each later one until held, then kept. A save minute
    // that comes while another program holds it is that program's. Without a lock, or where
    // none can be made, the capture runs as it always did.
    void setLock(CaptureLock* lock) { m_lock = lock; }
    bool isHeldElsewhere() const { return m_heldElsewhere; }
    // Waits until the part files that a holder that is gone left are all removed. Without it the
    // controller's end cuts their removal short, so that the program ends at once.
    void waitForLeftoverRemoval();

    HistoryCapture& capture() { return m_capture; }

Q_SIGNALS:
    void started();
    // The queue at this 1-based position is being captured; at most once a second.
    void progress(qsizetype position, qsizetype count);
    void finished(const CaptureController::Result& result);
    // Another program took, or left, the directory's capture.
    void heldElsewhereChanged(bool heldElsewhere);
    // Once the directory's capture is first held: how many part files a holder that is gone left
    // behind were removed (none looked for when it let go), on a thread of this controller's own.
    void leftoverPartFilesRemoved(int count);

private:
    bool holdCapture();
    void removeLeftoverPartFiles();
    void start();
    void onQueueStarted(qsizetype position, qsizetype count);
    void onFinished();

    const Clock& m_clock;
    WorkDirectory m_directory;
    Source m_source;
    CaptureSchedule m_schedule;
    CaptureJournal m_journal; // beside the catalogue; outlives the capture that writes to it
    HistoryCapture m_capture;
    bool m_waiting = false; // a save minute came while a capture ran
    bool m_sourceLoaded = false;
    CaptureLock* m_lock = nullptr;
    bool m_heldElsewhere = false;
    bool m_leftoversLookedAt = false;
    QDateTime m_firstMinute; // noted before the source was loaded
    Result m_running;
    QDateTime m_progressShown;
    ResultThread m_leftoverRemoval;
};
