// SPDX-License-Identifier: MIT
#pragma once

#include "Clock.h"

#include <QString>

// A test hook: the time is the text of a file ("2014-12-15T23:50:00"), read again at every
// question, so that a test drives the service's schedule without waiting for a real minute. The
// service takes it when VQ_CLOCK_FILE names the file. Text that cannot be read leaves the time
// last read (the system's before any).
class FileClock final : public Clock
{
public:
    static constexpr char Variable[] = "VQ_CLOCK_FILE";

    explicit FileClock(QString path) : m_path(std::move(path)) {}
    QDateTime now() const override;

private:
    QString m_path;
    mutable QDateTime m_last;
};
