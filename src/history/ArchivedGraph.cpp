// SPDX-License-Identifier: MIT
#include "ArchivedGraph.h"

#include "GraphNames.h"

namespace {

// Translates between a history graph's file name and its stamp and period. Reading checks the
// length and separators before it parses a field, because fields are taken from fixed offsets.
// Writing goes back from the stamp through dateTimeOf(), which undoes the same count of seconds
// that stampOf() makes.
constexpr std::string_view Extension = ".gif";
// "dd-mm-yyyy_hh-nn-ss"
constexpr std::size_t TimestampLength = 19;

// -1 unless both characters are ASCII digits.
int number(std::string_view text, std::size_t at, std::size_t digits)
{
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<GraphPeriod> periodOf(std::string_view suffix)
{
    // fileName() takes its suffix from historyFileSuffix() too, so a name is matched against the
    // very spelling that is written.
    for (const GraphPeriod period : AllGraphPeriods) {
        const QByteArray expected = historyFileSuffix(period);
        if (suffix == std::string_view(expected.constData(), std::size_t(expected.size())))
            return period;
    }
    return std::nullopt;
}

} // namespace

std::optional<ArchivedGraph> ArchivedGraph::fromFileName(std::string_view name)
{
    // Past this check the name has at least 24 characters: every fixed offset below exists and the
    // suffix is not empty.
    if (name.size() <= TimestampLength + Extension.size() || !name.ends_with(Extension))
        return std::nullopt;
    for (const std::size_t at : {2u, 5u, 13u, 16u}) {
        if (name[at] != '-')
            return std::nullopt;
    }
    if (name[10] != '_')
        return std::nullopt;
    const std::optional<GraphPeriod> period =
        periodOf(name.substr(TimestampLength, name.size() - TimestampLength - Extension.size()));
    if (!period)
        return std::nullopt;
    const int day = number(name, 0, 2);
    const int month = number(name, 3, 2);
    const int year = number(name, 6, 4);
    const int hour = number(name, 11, 2);
    const int minute = number(name, 14, 2);
    const int second = number(name, 17, 2);
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    // A time of 01:02:03 adds 3600 + 120 + 3 = 3723 seconds to the start of its day.
    return ArchivedGraph{QDate(year, month, day).toJulianDay() * SecondsPerDay + hour * 3600 +
                             minute * 60 + second,
                         *period};
}

QByteArray ArchivedGraph::fileName() const
{
    return historyTimestamp(dateTime()) + historyFileSuffix(period) + ".gif";
}

qint64 ArchivedGraph::stampOf(const QDateTime& at)
{
    // Whole seconds, as in the name: 12:00:00.900 gives the same stamp as 12:00:00.
    return at.date().toJulianDay() * SecondsPerDay + at.time().msecsSinceStartOfDay() / 1000;
}

QDateTime ArchivedGraph::dateTimeOf(qint64 stamp)
{
    // The remainder stays below 86400, so its milliseconds fit an int.
    return QDateTime(dateOf(stamp),
                     QTime::fromMSecsSinceStartOfDay(int(stamp % SecondsPerDay) * 1000));
}
