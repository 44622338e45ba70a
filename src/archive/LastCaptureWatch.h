// SPDX-License-Identifier: MIT
#pragma once

#include "LastCaptureReader.h"
#include "WorkDirectory.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// Tells when the journal's last capture changes, as another program adds to the journal: the
// directory (for a new month's file) and the followed file are watched, and a burst of changes
// is read once, DelayMs after it began.
class LastCaptureWatch final : public QObject
{
    Q_OBJECT

public:
    static constexpr int DelayMs = 500;

    // Reads the journal at once: last() holds its last capture from the start.
    explicit LastCaptureWatch(const WorkDirectory& directory, QObject* parent = nullptr);

    const LastCaptureReader::Capture& last() const { return m_reader.last(); }

Q_SIGNALS:
    void changed(const LastCaptureReader::Capture& capture);

private:
    void read();
    void watchFollowedFile();

    LastCaptureReader m_reader;
    QFileSystemWatcher m_watcher;
    QTimer m_delay;
};
