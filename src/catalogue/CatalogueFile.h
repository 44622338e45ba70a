// SPDX-License-Identifier: MIT
#pragma once

#include "NoReplaceRename.h"
#include "QueueEntries.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The catalogue file: "QVX", a 16-bit entry count, then the entries; little-endian, no gaps,
// no end marker.
namespace CatalogueFile {

// The entry count is 16 bits wide.
inline constexpr int MaxEntries = 0xFFFF;

enum class ReadStatus
{
    Loaded,       // read whole
    Missing,      // no such file
    NotCatalogue, // shorter than 3 bytes, or not "QVX"
    Damaged,      // ends before its counts and lengths say; entries holds those read whole
    ExtraBytes,   // read whole, with bytes after the last record that a save would drop
    OpenFailed,   // exists but cannot be opened or read; error holds the open error
};

// Read whole: every record the count announces, whatever follows them.
constexpr bool isWhole(ReadStatus status)
{
    return status == ReadStatus::Loaded || status == ReadStatus::ExtraBytes;
}

struct ReadResult
{
    ReadStatus status = ReadStatus::Missing;
    QueueEntries entries;
    QString error;
};

ReadResult read(const QString& path);

// nullopt, with a message in error, when a count or a length does not fit its 16-bit field.
std::optional<QByteArray> encode(const QueueEntries& entries, QString* error);
// Replaces the file whole or not at all. On failure error holds the text for the error box.
bool write(const QString& path, const QueueEntries& entries, QString* error);

// Moves a file to a name that nothing holds yet (NoReplaceRename::rename, unless a test races it).
using RenameNoReplace =
    std::function<NoReplaceRename::Result(const QString& from, const QString& to, QString* reason)>;

// Keeps the file beside itself ("queues.qvx.bak", or with a time stamp when that name is taken),
// never over an existing file: a copy, or, when the file cannot be read, the file itself renamed.
// True when there was nothing to keep or it is kept.
bool keepBackup(const QString& path, const QDateTime& now, QString* error,
                const RenameNoReplace& rename = NoReplaceRename::rename);

} // namespace CatalogueFile
