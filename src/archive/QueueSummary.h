// SPDX-License-Identifier: MIT
#pragma once

#include "DirectoryStamp.h"
#include "QueueArchive.h"

#include <QByteArray>
#include <optional>
#include <vector>

// One queue's captures as a listing of its history directory found them, with the directory's
// stamp taken before that listing: while the directory keeps that stamp, it still holds exactly
// these captures. The file (little-endian): "VQSM", version, the queue's name, the stamp, when
// the summary was made, the captures (stamp, graphs present, offsets), and a CRC-32 of all
// that.
struct QueueSummary
{
    QByteArray queue;
    DirectoryStamp directory;
    qint64 madeNs = 0; // real time, read before the directory's stamp
    std::vector<Capture> captures;

    QByteArray encode() const;
    // Nothing for bytes that are not one whole summary of this version: cut, damaged, foreign,
    // or holding a time that no history file name gives. Captures before earliestStamp are
    // left out.
    static std::optional<QueueSummary> decode(QByteArrayView bytes, qint64 earliestStamp = 0);

    // Whether the summary holds what the directory holds now that it has this stamp.
    bool tells(const DirectoryStamp& now) const;
    // When a summary of a directory with this stamp may be made so that it tells it.
    static qint64 trustedFromNs(const DirectoryStamp& directory);

    // A change within the same tick of the file system's clock as the one recorded leaves the
    // directory's times as recorded: a summary tells a directory only when it was made a whole
    // tick after the directory's last change. Times with a fraction of a second come from the
    // kernel's coarse clock (a few ms); whole seconds may be as coarse as FAT's 2 s.
    static constexpr qint64 FineTickNs = 100'000'000;
    static constexpr qint64 CoarseTickNs = 2'000'000'000;
};
