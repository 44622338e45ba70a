// SPDX-License-Identifier: MIT
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

class DirectoryLock;

// One program per working directory. The first start holds the directory's lock and watches a
// request file of its own; a second start writes its request there and ends, and the first comes
// forward. A lock left by a killed program is taken over; where no lock can be made (a read-only
// directory) every start runs, as before. A file rather than a local socket: the start need not
// load the network library for a single word.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum class Claim
    {
        Held,       // this program is the directory's
        HandedOver, // another program has the directory and was asked to come forward
        Unlocked,   // the lock cannot be made here: this program runs without it
    };

    // The lock is the directory's program lock file; it may be being taken ahead already.
    SingleInstance(const QString& directory, DirectoryLock& lock, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();

Q_SIGNALS:
    // A second start in this directory asked for the main window.
    void activationRequested();

private:
    void listen();
    void takeRequests();
    void askRunningToComeForward() const;

    QString m_requestPath; // in the user's runtime directory, one per working directory
    DirectoryLock& m_lock;
    QFileSystemWatcher m_requests;
};
