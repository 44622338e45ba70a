// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

// Decides when the daily capture is due. Checked at each change of the current minute: the capture
// is due when the minute equals the save time, or when the save time passed since the previous
// check (a late tick: suspended machine, clock set forward). Each day's save minute is captured
// once, so a clock set back across it does not capture that day again.
class CaptureSchedule final
{
public:
    // "hh:mm" with a colon, free of regional settings: the only form a save time can be due in.
    static QString minuteText(const QTime& time);

    // True when the capture of a save minute is due now; that save minute then counts as done.
    bool isDue(const QDateTime& now, const QString& saveTime);

private:
    // The latest save minute in (previous check, now], or the current minute when it is the save
    // time; invalid when neither.
    QDateTime dueSaveMinute(const QDateTime& now, const QString& saveTime) const;

    QDateTime m_previousCheck;
    QSet<QDateTime> m_done;
};
