// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <functional>
#include <future>
#include <thread>

// A lock file in a directory that one program holds at a time. A lock whose program is gone
// (kill -9, power cut) is taken over, however old it is. Taking it writes the file and waits
// until it is on disk, which a program that is starting can leave to a thread of its own.
class DirectoryLock
{
public:
    enum class Claim
    {
        Held,          // this program has it
        HeldElsewhere, // another program does
        Unavailable,   // no lock can be made here (errorString() says why)
    };

    // path: the lock file's, absolute.
    explicit DirectoryLock(const QString& path);
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Tries take() on a thread of its own, then runs whenTried there. The calls below wait for
    // both first, so that whenTried is done with anything it uses once any of them returns.
    void takeAhead(std::function<void()> whenTried = {});
    // The same try, to run once on a thread the caller starts and joins before this lock goes.
    // A lock is tried ahead once: by this or by takeAhead().
    std::function<void()> takeAheadTask(std::function<void()> whenTried = {});
    // What the try ahead found, waiting for it; any thread. Unavailable when it was not made.
    Claim tookAhead() const;

    // Tries once, without waiting for a holder; once held, it stays held until this object goes.
    Claim take();
    bool isHeld() const;
    // "velmora-quorvex, pid 1234" after take() found the lock held elsewhere.
    QString holder() const;
    // Where the lock this program holds replaced one left by a holder that is gone: the time the
    // file system gave the new lock file, after anything that holder left unfinished. Invalid
    // where the lock was free (its last holder let go) or is not held.
    QDateTime replacedLeftoverAt() const;
    QString errorString() const;

private:
    void tryTake();
    void waitForTakeAhead() const;
    Claim claim() const;

    QLockFile m_lock;
    QDateTime m_replacedLeftoverAt;
    std::promise<Claim> m_triedAhead;
    std::shared_future<Claim> m_tookAhead;
    std::jthread m_takingAhead; // uses m_lock; joined before it goes
};
