// SPDX-License-Identifier: MIT
#pragma once

#include "CapturedQueue.h"
#include "GraphOutcome.h"
#include "WorkDirectory.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The capture journal's writer: one line per queue and capture, one file a month beside the
// catalogue (JournalFormat), for people and for tools. Lines are held until
// flush(), which the capture calls right after the queues' graphs are committed, so the journal
// never tells of graphs that are not on disk.
class CaptureJournal final
{
public:
    struct Line
    {
        QDateTime stamp; // that of the queue's daily file name
        QByteArray queue;
        int storedGraphs = 0; // 4: complete; otherwise the period that failed
        QString reason;       // empty when complete
        qint64 durationMs = 0;
    };

    // The reasons that are not an answer of the router.
    static const QString RouterSilent;
    static const QString UnsafeName;
    static const QString KeyMismatch;

    // The line with its final line break, in the journal's format (JournalFormat).
    static QByteArray format(const Line& line);
    // A text from the router, cut to 200 characters.
    static QString routerText(const QString& text);
    // Why a download failed, as the journal tells it; empty for a success.
    static QString reason(const GraphOutcome& outcome);
    // Why the queue's graphs are not all stored, as the journal tells it; empty when they are.
    static QString reason(const CapturedQueue& queue);

    explicit CaptureJournal(const WorkDirectory& directory);

    void add(const Line& line);
    bool hasPending() const { return !m_pending.isEmpty(); }
    // Appends the lines added since the last flush, each month's to its file (created with the
    // column names). A file that cannot be written keeps its lines for the next flush.
    bool flush(QString* error = nullptr);

private:
    WorkDirectory m_directory;
    QList<Line> m_pending;
};
