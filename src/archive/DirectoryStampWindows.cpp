// SPDX-License-Identifier: MIT
#include "DirectoryStamp.h"

#include "WindowsPath.h"

#include <algorithm>
#include <limits>
#include <windows.h>

namespace {

// File times count 100 ns from 1601-01-01 UTC.
constexpr qint64 TicksTo1970 = 116'444'736'000'000'000;
constexpr qint64 NsPerTick = 100;

// Times beyond what ns since the epoch can hold (years before 1678 or after 2261, set by hand)
// are held at the ends.
qint64 nsSinceEpoch(const LARGE_INTEGER& time)
{
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / NsPerTick;
    return std::clamp(time.QuadPart - TicksTo1970, -limit, limit) * NsPerTick;
}

// Which directory of the machine: the file index, unique within a volume, with the volume's
// serial number spread over the 64 bits and folded in. Within one volume the fold keeps indexes
// apart; directories of two volumes would need the 64 bits to meet and both times to agree to
// the 100 ns before their stamps did.
quint64 identity(const BY_HANDLE_FILE_INFORMATION& file)
{
    const quint64 index = quint64(file.nFileIndexHigh) << 32 | file.nFileIndexLow;
    return index ^ quint64(file.dwVolumeSerialNumber) * 0x9E37'79B9'7F4A'7C15;
}

} // namespace

std::optional<DirectoryStamp> DirectoryStamp::of(const QString& directory)
{
    // Opened for its attributes only, sharing everything: the stamp never stands in the way of
    // a capture, a rename or a removal.
    const HANDLE handle = CreateFileW(WindowsPath::of(directory).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION file = {};
    FILE_BASIC_INFO times = {};
    const bool read = GetFileInformationByHandle(handle, &file) &&
                      GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times);
    CloseHandle(handle);
    // Without a change time (a file system that keeps none) no stamp could tell a change.
    if (!read || !(file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        times.ChangeTime.QuadPart == 0)
        return std::nullopt;
    return DirectoryStamp{identity(file), nsSinceEpoch(times.ChangeTime),
                          nsSinceEpoch(times.LastWriteTime)};
}
