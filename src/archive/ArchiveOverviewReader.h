// SPDX-License-Identifier: MIT
#pragma once

#include "ArchiveDays.h"
#include "ArchiveSummaries.h"
#include "CaptureJournalReader.h"
#include "ResultThread.h"

#include <QByteArrayList>
#include <QDate>
#include <QObject>
#include <memory>
#include <stop_token>

// Reads the states of a run of days in many queues' archives on a thread of its own, helped by
// one thread per further core for the whole reading, and hands them over in batches, so that a
// window fills in while the program goes on. Reads each queue's summary, and names only where a
// directory changed since its summary (which is then written anew).
class ArchiveOverviewReader final : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString historyRoot;      // the directory that holds one directory per queue
        QString journalDirectory; // where the capture journal lies
        ArchiveSummaries summaries;
        QByteArrayList queues;
        QDate lastDay; // the last day read
        int dayCount = 31;
        bool saveTimePassed = false; // today is judged by what it holds
        QDate today = {};            // none: lastDay
    };

    explicit ArchiveOverviewReader(QObject* parent = nullptr);

    // Drops a reading still under way and starts this one.
    void start(Request request);
    void cancel() { m_reader.cancel(); }
    bool isRunning() const { return m_reader.isRunning(); }

    // One queue's states for the days firstDay .. firstDay + dayCount - 1: a day a byte
    // (DayState), as the queue's calendar has them (ArchiveDays). Days before its first capture
    // are outside its archive, and so is every day of a queue without captures (or without a
    // readable directory, or with a name that cannot be one's), but today while it is pending.
    static QByteArray readQueue(const ArchiveSummaries& summaries, const QByteArray& queue,
                                const QString& directory, QDate firstDay, int dayCount, QDate today,
                                bool saveTimePassed);

Q_SIGNALS:
    void journalRead(std::shared_ptr<const CaptureJournalReader> journal);
    // Rows first .. first + states.size() - 1 are read.
    void rowsRead(qsizetype first, const QList<QByteArray>& states);
    void finished();

private:
    void run(const Request& request, std::stop_token stop);
    void handOver(std::stop_token stop, qsizetype first, QList<QByteArray> rows);

    ResultThread m_reader; // stopped as this object goes: nothing it read arrives after
};
