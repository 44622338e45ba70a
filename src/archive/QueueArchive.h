// SPDX-License-Identifier: MIT
#pragma once

#include "HistoryNames.h"

#include <QDate>
#include <QString>
#include <array>
#include <span>
#include <vector>

// The graphs of one capture: its daily file and the files stamped within 60 s after it, or
// graphs that had no daily file before them.
struct Capture
{
    static constexpr qint64 WindowSeconds = 60;

    qint64 stamp = 0; // the first file's
    std::array<bool, 4> present{};

    bool has(GraphPeriod period) const { return present[std::size_t(period)]; }
    bool isComplete() const;
    int graphCount() const;
    QDate date() const { return ArchivedGraph::dateOf(stamp); }
    QDateTime dateTime() const { return ArchivedGraph::dateTimeOf(stamp); }
    // The stamp of the file that holds the period's graph (one capture's files may differ by
    // seconds). Only valid when has(period).
    qint64 fileStamp(GraphPeriod period) const { return stamp + offsets[std::size_t(period)]; }

    std::array<quint8, 4> offsets{};
};

// A queue's captures in time order, as its history directory's names tell.
class QueueArchive
{
public:
    struct ScanResult
    {
        bool ok = false;
        QString error; // the system's reason when !ok
    };

    // One listing of the directory; nothing is opened. Entries that are directories or whose
    // names do not follow the history file rule are left out, and so are graphs before `from`
    // when it is given (from the day before it: a capture may run past midnight).
    static ScanResult scan(const QString& directory, QueueArchive* archive, QDate from = {});
    // scan() of a queue's directory; a name that cannot be a directory's is refused unread.
    static ScanResult scanQueue(const QByteArray& queue, const QString& directory,
                                QueueArchive* archive);
    // "No se puede leer el historial de NAME: <motivo>"
    static QString problemText(const QByteArray& queue, const QString& reason);
    // Groups the graphs into captures; the order of the input does not matter, and a graph
    // given twice counts once.
    static QueueArchive fromGraphs(std::vector<ArchivedGraph> graphs);
    // Captures as fromGraphs() made them, kept as they are.
    static QueueArchive fromCaptures(std::vector<Capture> captures);
    // This archive with more graphs, grouped anew.
    QueueArchive withGraphs(std::vector<ArchivedGraph> graphs) const;
    // The first stamp that scan() keeps for `from`: the day before's start (0 for no date).
    static qint64 earliestStamp(QDate from);
    // The captures from earliestStamp(from) on.
    QueueArchive since(QDate from) const;

    const std::vector<Capture>& captures() const { return m_captures; }
    bool isEmpty() const { return m_captures.empty(); }
    // The captures of one day, in time order.
    std::span<const Capture> capturesOn(QDate date) const;
    // Index of the first capture at or after the date's start (captures().size() if none).
    std::size_t firstIndexFrom(QDate date) const;
    QDate firstDate() const;

    // The bytes of the capture's graph file in the directory when the file is whole (a GIF's
    // signature and the trailer a complete file ends with); empty otherwise.
    static QByteArray readGraph(const QString& directory, const Capture& capture,
                                GraphPeriod period);
    // What stands in place of a graph that cannot be read, and of one a capture lacks.
    static QString damagedText() { return QStringLiteral("imagen dañada"); }
    static QString lackingText() { return QStringLiteral("Sin gráfico en esta captura"); }

private:
    std::vector<Capture> m_captures;
};
