// SPDX-License-Identifier: MIT
#pragma once

#include "DirectoryLock.h"

// The directory's capture: exactly one program captures in a working directory, the one that
// holds this lock. The capture service holds it while it runs; the desktop program takes it
// when it may capture and keeps it until it ends.
class CaptureLock final : public DirectoryLock
{
public:
    static constexpr char FileName[] = ".velmora-quorvex-capture.lock";

    explicit CaptureLock(const QString& directory)
        : DirectoryLock(directory, QString::fromLatin1(FileName))
    {
    }
};
