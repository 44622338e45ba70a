// SPDX-License-Identifier: MIT
#pragma once

#include "HttpOutcome.h"

#include <QMetaType>
#include <QString>

// Why a graph was not stored: the transport's causes, and the graph's own.
enum class GraphFailure
{
    None,
    InvalidAddress, // the address cannot be parsed
    Refused,        // could not connect: refused, unreachable, name not resolved
    TimedOut,       // no progress within the bound
    HttpStatus,     // an answer other than 200 (status in `status`, first body line in `detail`)
    NotGif,         // a 200 whose body is not a GIF (its text, cut to 200 chars, in `detail`)
    Incomplete,     // the body was cut (connection closed early), or the capture was stopped
    WriteError,     // the file could not be written (the system's text in `detail`)
    Interrupted,    // the capture was stopped before the graph came: the program is closing
    KeyMismatch,    // over HTTPS the router's key was not the pinned one: nothing was asked
};

struct GraphOutcome
{
    GraphFailure failure = GraphFailure::None;
    int status = 0;         // HTTP status when an answer came
    QByteArray contentType; // Content-Type header as sent
    QString detail;         // see GraphFailure
    bool ok() const { return failure == GraphFailure::None; }

    // The transfer's outcome as a graph's. A transfer stopped by the download carries the
    // download's own cause instead, so Stopped (like TooLarge: a graph has no size limit) only
    // reads as a cut answer.
    static GraphOutcome fromTransfer(const HttpOutcome& outcome);
};

Q_DECLARE_METATYPE(GraphOutcome)
