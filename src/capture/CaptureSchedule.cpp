// SPDX-License-Identifier: MIT
#include "CaptureSchedule.h"

namespace {

// Only "hh:mm" can ever equal the current minute; any other text is never due.
QTime saveMinute(const QString& saveTime)
{
    if (saveTime.size() != 5)
        return {};
    return QTime::fromString(saveTime, QStringLiteral("HH:mm"));
}

} // namespace

QString CaptureSchedule::minuteText(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

bool CaptureSchedule::isDue(const QDateTime& now, const QString& saveTime)
{
    const QDateTime due = dueSaveMinute(now, saveTime);
    m_previousCheck = now;
    if (!due.isValid() || m_done.contains(due))
        return false;
    m_done.insert(due);
    return true;
}

QDateTime CaptureSchedule::dueSaveMinute(const QDateTime& now, const QString& saveTime) const
{
    const QTime minute = saveMinute(saveTime);
    if (!minute.isValid())
        return {};
    if (minuteText(now.time()) == saveTime)
        return QDateTime(now.date(), minute);
    if (!m_previousCheck.isValid() || m_previousCheck >= now)
        return {};
    // Latest first; a long suspension still gives a single capture.
    for (QDate day = now.date(); day >= m_previousCheck.date(); day = day.addDays(-1)) {
        const QDateTime candidate(day, minute);
        if (candidate > m_previousCheck && candidate <= now)
            return candidate;
        if (candidate <= m_previousCheck)
            break;
    }
    return {};
}
