// SPDX-License-Identifier: MIT
#pragma once

#include "CaptureController.h"
#include "CaptureLock.h"
#include "DirectorySource.h"

#include <QObject>
#include <QTimer>

class Clock;

// The capture service: the desktop program's daily capture of a router's directory, with the
// same controller and so the same rules, and no desktop session. It holds the directory's
// capture while it runs, and tells each capture in one line on standard error.
class CaptureService final : public QObject
{
    Q_OBJECT

public:
    enum ExitStatus
    {
        Completed = 0,       // every queue complete; or the daily capture stopped
        SomeFailed = 1,      // some queue not complete
        CouldNotCapture = 2, // no catalogue, the capture held elsewhere, an unusable directory
    };
    // As the desktop program's clock: the current minute is looked at this often.
    static constexpr int TickMs = 1500;

    CaptureService(const Clock& clock, const WorkDirectory& directory, QObject* parent = nullptr);

    // Takes the directory's capture and begins: the capture of every queue now with once, the
    // daily capture otherwise. False, its line written, when it cannot capture at all.
    bool start(bool once);
    // A running capture stops (what was put in place stays, journaled); then ended().
    void stop();

    // One line on standard error.
    static void say(const QString& line);

Q_SIGNALS:
    void ended(int exitStatus);

private:
    bool takeCapture();
    void onTick();
    void onFinished(const CaptureController::Result& result);

    const Clock& m_clock;
    WorkDirectory m_directory;
    CaptureLock m_lock;
    DirectorySource m_source;
    CaptureController m_controller;
    QTimer m_tick;
    QString m_minute; // "hh:mm", as the desktop program's current-minute field
    bool m_once = false;
    bool m_ending = false;
};
