// SPDX-License-Identifier: MIT
#pragma once

#include "QueueArchive.h"

#include <optional>
#include <span>

// Which day of a queue's archive is selected and which of its captures is shown. A day shows
// its last capture; steps go from capture to capture, across days without any. The moves say
// whether there was somewhere to go: when not, nothing changed.
class CaptureNavigation
{
public:
    // Takes the archive read anew, keeping the capture shown. On the first archive, and while
    // the newest capture is shown, the newest comes to the front.
    void setArchive(QueueArchive archive);

    const QueueArchive& archive() const { return m_archive; }
    QDate date() const { return m_date; }
    // Null when the selected day holds no capture.
    const Capture* shown() const;
    // The selected day's captures, and the shown one's place among them.
    std::span<const Capture> dayCaptures() const { return m_archive.capturesOn(m_date); }
    std::optional<std::size_t> shownRow() const;

    // An invalid date is refused.
    bool showDay(QDate date);
    // The same day so many months away.
    bool stepMonths(int months) { return showDay(m_date.addMonths(months)); }
    // The selected day's row-th capture.
    bool showRow(std::size_t row);
    // The next or previous capture; from a day without captures, the nearest one that way.
    bool showNext();
    bool showPrevious();
    bool showFirst() { return showCapture(0); }
    bool showLast() { return !m_archive.isEmpty() && showCapture(m_archive.captures().size() - 1); }

private:
    bool showCapture(std::size_t index);
    // Index of the capture with this stamp, if the archive still holds it.
    std::optional<std::size_t> indexOf(qint64 stamp) const;

    QueueArchive m_archive;
    bool m_read = false; // whether an archive was given yet
    QDate m_date;
    std::optional<std::size_t> m_shown; // into m_archive.captures(), on m_date
};
