// SPDX-License-Identifier: MIT
#pragma once

#include "QueueArchive.h"

#include <QDate>
#include <QString>

enum class DayState : quint8
{
    Outside,  // before the first archived day, or after today
    Complete, // one of its captures holds all four graphs
    Partial,  // captures, none complete
    Missing,  // no capture
    Pending   // today, before the save time has passed, without a complete capture
};

// The days of a queue's archive seen from one moment: days count from the first archived day
// through yesterday, and today too once its save time has passed (or it is already complete).
class ArchiveDays
{
public:
    ArchiveDays(const QueueArchive& archive, QDate today, bool saveTimePassed);

    DayState state(QDate date) const;
    int completeDays() const { return m_completeDays; }
    int countedDays() const { return m_countedDays; }
    QDate firstDate() const { return m_first; }

    // "312 de 365 días completos desde 15/12/2025"
    QString coverageText() const;

    static QString stateName(DayState state);
    // Whether the day's capture time "hh:mm" is over at now (a minute after it starts). A save
    // time that cannot be read counts as passed: the day is judged by what it holds.
    static bool saveTimePassed(QTime now, const QString& saveTime);
    // Whether today is judged by what it holds, or still "pendiente": its save time is over and
    // no capture is running (the day's capture may still be under way after its minute).
    static bool todayDecided(QTime now, const QString& saveTime, bool capturing);
    // What the day holds, for a tooltip: "15/12/2025: completo (2 capturas)".
    QString describe(QDate date) const;

private:
    const QueueArchive& m_archive;
    QDate m_today;
    bool m_saveTimePassed;
    QDate m_first;
    int m_completeDays = 0;
    int m_countedDays = 0;
};

// "dd/mm/aaaa", free of regional settings.
QString dayText(QDate date);
