// SPDX-License-Identifier: MIT
#pragma once

#include "GraphPeriod.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <optional>
#include <string_view>

// One graph file of a queue's history, known only from its name
// "dd-mm-yyyy_hh-nn-ss_daily.gif" (the history file rule).
struct ArchivedGraph
{
    // Seconds counted from the start of Julian day 0: wall-clock time as the name gives it,
    // free of time zones, cheap to compare and to subtract.
    qint64 stamp = 0;
    GraphPeriod period = GraphPeriod::Daily;

    // Only names that the rule makes for a real date and time; anything else, even a name that
    // merely looks like one ("31-02-2025_…", ".GIF", another period word), gives nothing.
    static std::optional<ArchivedGraph> fromFileName(std::string_view name);

    QByteArray fileName() const;
    QDate date() const { return dateOf(stamp); }
    QDateTime dateTime() const { return dateTimeOf(stamp); }

    static qint64 stampOf(const QDateTime& at);
    static QDate dateOf(qint64 stamp) { return QDate::fromJulianDay(stamp / SecondsPerDay); }
    static QDateTime dateTimeOf(qint64 stamp);

    static constexpr qint64 SecondsPerDay = 86400;
};
