// SPDX-License-Identifier: MIT
#pragma once

#include "DirectoryLock.h"
#include "WorkDirectory.h"

// The directory's capture: exactly one program captures in a router's directory, the one that
// holds this lock. The capture service holds it while it runs; the desktop program takes it
// when it may capture and keeps it until it ends.
class CaptureLock final : public DirectoryLock
{
public:
    explicit CaptureLock(const WorkDirectory& directory)
        : DirectoryLock(directory.captureLockFile())
    {
    }
};
