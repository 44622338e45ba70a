// SPDX-License-Identifier: MIT
#pragma once

// Stand-in until the shared libcurl engine lands in src/graphs (see HttpOutcome.h).

#include "HttpGetConnection.h"
#include "HttpOutcome.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

// One GET into memory without blocking the event loop.
class HttpGet final : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        bool followRedirects = false; // never followed here
        qint64 maxBodyBytes = -1;     // no limit when negative
        int stallTimeoutMs = HttpGetConnection::DefaultTransferTimeoutMs;
    };

    explicit HttpGet(QObject* parent = nullptr);

    // False (and nothing started) while one runs. finished() follows once, from the event loop.
    bool start(const QByteArray& address, const Options& options);
    // Drops the running GET; finished() does not follow.
    void abort();
    bool isRunning() const { return m_running; }
    QByteArray body() const { return m_body; }

Q_SIGNALS:
    void finished(const HttpOutcome& outcome);

private:
    void onResponseStarted(int status);
    void onBodyReceived(const QByteArray& data);
    void end(HttpFailure failure);

    HttpGetConnection m_http;
    QTimer m_stall;
    Options m_options;
    QByteArray m_body;
    HttpOutcome m_outcome;
    bool m_running = false;
    bool m_answered = false;
};
