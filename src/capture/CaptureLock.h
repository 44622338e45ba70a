// SPDX-License-Identifier: MIT
#pragma once

#include <QLockFile>
#include <QString>

// The directory's capture: exactly one program captures in a working directory, the one that
// holds this lock. The capture service holds it while it runs; the desktop program takes it
// when it may capture and keeps it until it ends. A lock whose program is gone (kill -9, power
// cut) is taken over, however old it is.
class CaptureLock final
{
public:
    static constexpr char FileName[] = ".velmora-quorvex-capture.lock";

    enum class Claim
    {
        Held,          // this program captures here
        HeldElsewhere, // another program does
        Unavailable,   // no lock can be made here (errorString() says why)
    };

    explicit CaptureLock(const QString& directory);

    // Tries once, without waiting; once held, it stays held until this object goes.
    Claim take();
    bool isHeld() const { return m_lock.isLocked(); }
    // "velmora-quorvex, pid 1234" after take() found the capture held elsewhere.
    QString holder() const;
    QString errorString() const;

private:
    QLockFile m_lock;
};
