// SPDX-License-Identifier: MIT
#include "ArchiveDays.h"

#include <algorithm>

// Judges the days of one queue's archive by the captures they hold and words the result in
// Spanish. The constructor fixes the counted range and tallies complete days in one pass, so the
// coverage text only formats stored numbers, while state() looks its date up in the archive at
// each call. The archive is held by reference and must outlive the object.
QString dayText(QDate date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

ArchiveDays::ArchiveDays(const QueueArchive& archive, QDate today, bool saveTimePassed)
    : m_archive(archive), m_today(today), m_saveTimePassed(saveTimePassed),
      m_first(archive.firstDate())
{
    if (!m_first.isValid() || m_first > today)
        return;
    // state() may be called here because the initialiser list has already set the members it
    // reads. If the first archived day is today and still pending, the range ends yesterday and
    // the count below is -1 + 1 = 0.
    const QDate lastCounted = state(today) == DayState::Pending ? today.addDays(-1) : today;
    m_countedDays = int(m_first.daysTo(lastCounted) + 1);
    qint64 lastDay = -1;
    for (const Capture& capture : archive.captures()) {
        // Stamps count seconds from Julian day 0, so the quotient compares directly with
        // toJulianDay(). Stopping at the first later day relies on the captures being in ascending
        // order.
        const qint64 day = capture.stamp / ArchivedGraph::SecondsPerDay;
        if (day > lastCounted.toJulianDay())
            break;
        // A day with several complete captures counts once; -1 matches no real day.
        if (capture.isComplete() && day != lastDay) {
            ++m_completeDays;
            lastDay = day;
        }
    }
}

DayState ArchiveDays::state(QDate date) const
{
    // Today can be pending even when the archive is empty.
    if (!m_first.isValid() || date < m_first || date > m_today)
        return date == m_today && !m_saveTimePassed ? DayState::Pending : DayState::Outside;
    const std::span<const Capture> captures = m_archive.capturesOn(date);
    if (std::any_of(captures.begin(), captures.end(),
                    [](const Capture& c) { return c.isComplete(); }))
        return DayState::Complete;
    // Tested after completeness, so a complete capture settles today even before its save time.
    if (date == m_today && !m_saveTimePassed)
        return DayState::Pending;
    return captures.empty() ? DayState::Missing : DayState::Partial;
}

QString ArchiveDays::coverageText() const
{
    if (!m_first.isValid())
        return QStringLiteral("Sin capturas en el historial");
    return QStringLiteral("%1 de %2 días completos desde %3")
        .arg(m_completeDays)
        .arg(m_countedDays)
        .arg(dayText(m_first));
}

QString ArchiveDays::stateName(DayState state)
{
    switch (state) {
    case DayState::Complete:
        return QStringLiteral("completo");
    case DayState::Partial:
        return QStringLiteral("parcial");
    case DayState::Missing:
        return QStringLiteral("falta");
    case DayState::Pending:
        return QStringLiteral("pendiente");
    case DayState::Outside:
        break;
    }
    return QStringLiteral("sin historial");
}

QString ArchiveDays::describe(QDate date) const
{
    const auto count = m_archive.capturesOn(date).size();
    QString text = dayText(date) + QStringLiteral(": ") + stateName(state(date));
    if (count == 1)
        text += QStringLiteral(" (1 captura)");
    else if (count > 1)
        text += QStringLiteral(" (%1 capturas)").arg(count);
    return text;
}

bool ArchiveDays::saveTimePassed(QTime now, const QString& saveTime)
{
    const QTime start = QTime::fromString(saveTime, QStringLiteral("hh:mm"));
    // With "18:30", 18:30:59 gives 59 and is not yet past; 18:31:00 gives 60 and is.
    return !start.isValid() || start.secsTo(now) >= 60;
}

bool ArchiveDays::todayDecided(QTime now, const QString& saveTime, bool capturing)
{
    return !capturing && saveTimePassed(now, saveTime);
}
