// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

// Why a request did not give what was asked for.
enum class HttpFailure
{
    None,
    InvalidAddress, // the address cannot be parsed, or its port is not 1-65535
    Refused,        // could not connect: refused, unreachable, name not resolved
    TimedOut,       // no progress within the bound (15 s by default)
    HttpStatus,     // an answer other than 200 (status in `status`, first body line in `detail`)
    Incomplete,     // the body was cut (connection closed early)
    TooLarge,       // the body passed the caller's byte limit (not read further)
    Stopped,        // the receiver of the body stopped the transfer, for a cause of its own
    KeyMismatch,    // over HTTPS, the server's public key is not the pinned one: nothing was asked
};

struct HttpOutcome
{
    HttpFailure failure = HttpFailure::None;
    int status = 0;         // HTTP status when an answer came
    QByteArray contentType; // Content-Type header as sent
    QString detail;         // see HttpFailure
    bool ok() const { return failure == HttpFailure::None; }
};

Q_DECLARE_METATYPE(HttpOutcome)
