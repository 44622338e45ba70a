// SPDX-License-Identifier: MIT
#pragma once

#include "DirectoryStamp.h"
#include "QueueArchive.h"
#include "QueueSummary.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <span>

// The queues' summaries, one file per queue in a directory of their own beside the catalogue,
// read in place of listing a history directory while they still tell it. They are never
// trusted over the directory: a summary that is missing, damaged, foreign or older than the
// directory's last change is made again from a listing. They are written whole under a
// temporary name and renamed into place, without waiting for the disk: a crash that loses one
// only costs a listing.
class ArchiveSummaries
{
public:
    using RealTime = std::function<qint64()>; // ns since the epoch

    // directory: WorkDirectory::summaryDirectory().
    explicit ArchiveSummaries(QString directory, RealTime now = realTimeNs);

    const QString& directory() const { return m_directory; }
    QString fileOf(const QByteArray& queue) const;

    // The queue's archive as QueueArchive::scanQueue() lists it, only the captures from
    // `from` on when a date is given. *listed is false only when the summary stood for the
    // directory; after a listing the summary is written anew.
    QueueArchive::ScanResult read(const QByteArray& queue, const QString& directory,
                                  QueueArchive* archive, QDate from = {},
                                  bool* listed = nullptr) const;

    // For the capture, which changed the directory from `before` to `after` by adding these
    // graphs: whether the queue's summary told the directory at `before`.
    bool told(const QByteArray& queue, const DirectoryStamp& before) const;
    // Adds the graphs to the queue's summary when it told the directory at `before` and the
    // directory is still at `after`; false when nothing was written.
    bool addGraphs(const QByteArray& queue, const QString& directory, const DirectoryStamp& before,
                   const DirectoryStamp& after, std::vector<ArchivedGraph> graphs) const;

    // Runs once half of a summary's bytes are written (for kill tests).
    void setHalfWritten(std::function<void()> hook) { m_halfWritten = std::move(hook); }

private:
    std::optional<QueueSummary> load(const QByteArray& queue, qint64 earliestStamp = 0) const;
    bool store(const QueueSummary& summary) const;

    QString m_directory;
    RealTime m_now;
    std::function<void()> m_halfWritten;
};
