// SPDX-License-Identifier: MIT
#pragma once

#include "GraphOutcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>

// What the daily capture made of one queue, final once its files are on disk and in place.
struct CapturedQueue
{
    // Why a queue was not even tried.
    enum class Skipped
    {
        No,
        UnsafeName,      // the name would leave the history directory
        RouterSilent,    // the queues before it found no router
        UntrustedRouter, // a graph before it met a key other than the pinned one
    };

    QByteArray name{};
    int downloaded = 0;     // graphs downloaded whole, in period order
    int stored = 0;         // of those, put in place: the first `stored` of the four
    GraphOutcome outcome{}; // why the next graph is missing; ok when all four are stored
    Skipped skipped = Skipped::No;
    QDateTime stamp{}; // of the daily file's name (when the queue was given up, if skipped)
    qint64 durationMs = 0;

    // Failed because the router did not hold the pinned key, tried or not.
    bool metUntrustedRouter() const
    {
        return skipped == Skipped::UntrustedRouter || outcome.failure == HttpFailure::KeyMismatch;
    }
};

Q_DECLARE_METATYPE(CapturedQueue)
