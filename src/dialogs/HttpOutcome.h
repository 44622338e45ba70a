// SPDX-License-Identifier: MIT
#pragma once

// Stand-in, with HttpGet.h/.cpp beside it, until the shared libcurl engine lands in src/graphs:
// the same names and meaning, so that the switch is deleting these three files.

#include <QByteArray>
#include <QMetaType>
#include <QString>

enum class HttpFailure
{
    None,
    InvalidAddress, // the address cannot be parsed
    Refused,        // could not connect: refused, unreachable, name not resolved
    TimedOut,       // no progress within the bound
    HttpStatus,     // an answer other than 200 (status in `status`)
    NotGif,         // not used by a GET into memory
    Incomplete,     // the body was cut (connection closed early)
    WriteError,     // not used by a GET into memory
    TooLarge,       // the body passed the caller's byte limit (not read further)
};

struct HttpOutcome
{
    HttpFailure failure = HttpFailure::None;
    int status = 0;
    QByteArray contentType;
    QString detail;
    bool ok() const { return failure == HttpFailure::None; }
};

Q_DECLARE_METATYPE(HttpOutcome)
