// SPDX-License-Identifier: MIT
#pragma once

#include "HttpOutcome.h"
#include "HttpTransfer.h"

#include <QByteArray>
#include <QObject>

// One GET into memory without blocking the event loop. Any status other than 200 ends as
// HttpFailure::HttpStatus, its body still available.
class HttpGet final : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        bool followRedirects = false;
        qint64 maxBodyBytes = -1; // no limit when negative
        int stallTimeoutMs = HttpTransfer::DefaultStallTimeoutMs;
        QByteArray pinnedKey; // see HttpTransfer::start()
    };

    explicit HttpGet(QObject* parent = nullptr);

    // False (and nothing started) while one runs. finished() follows once, from the event loop,
    // never from inside start().
    bool start(const QByteArray& address, const Options& options);
    bool start(const QByteArray& address) { return start(address, Options()); }
    // Drops the running GET; finished() does not follow.
    void abort();
    bool isRunning() const { return m_running; }
    // The body received: whole once finished() reported success.
    QByteArray body() const { return m_body; }
    const HttpOutcome& outcome() const { return m_outcome; }

Q_SIGNALS:
    void finished(const HttpOutcome& outcome);

private:
    bool receive(const char* data, qsizetype size);
    void onEnded(HttpOutcome outcome);

    HttpTransfer m_http;
    Options m_options;
    QByteArray m_body;
    HttpOutcome m_outcome;
    bool m_running = false;
    quint64 m_run = 0; // tells a queued finished() of an aborted GET from the current one
};
