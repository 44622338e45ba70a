// SPDX-License-Identifier: MIT
#include "HttpGet.h"

#include "DownloadGraph.h"

// Runs one GET at a time and turns whatever ends it into a single outcome. start() clears the last
// result and starts the stall timer; the answer's start and each piece of body restart it, so it
// bounds silence and not the whole transfer. The stall, the size limit and the connection's own
// end all lead to end(), which reports.
HttpGet::HttpGet(QObject* parent) : QObject(parent)
{
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, [this] {
        m_http.abort();
        end(HttpFailure::TimedOut);
    });
    connect(&m_http, &HttpGetConnection::responseStarted, this, &HttpGet::onResponseStarted);
    connect(&m_http, &HttpGetConnection::bodyReceived, this, &HttpGet::onBodyReceived);
    connect(&m_http, &HttpGetConnection::finished, this, [this](bool complete) {
        if (complete)
            end(m_outcome.status == 200 ? HttpFailure::None : HttpFailure::HttpStatus);
        else
            end(m_answered ? HttpFailure::Incomplete : HttpFailure::Refused);
    });
}

bool HttpGet::start(const QByteArray& address, const Options& options)
{
    if (m_running)
        return false;
    m_running = true;
    m_options = options;
    m_body.clear();
    m_outcome = HttpOutcome();
    m_answered = false;
    // The connection's own bound only backs up the stall timer, which tells a stall apart.
    m_http.setTransferTimeout(2 * options.stallTimeoutMs);
    m_stall.start(options.stallTimeoutMs);
    if (!m_http.get(DownloadGraph::addressUrl(address))) {
        QMetaObject::invokeMethod(
            this, [this] { end(HttpFailure::InvalidAddress); }, Qt::QueuedConnection);
    }
    return true;
}

void HttpGet::abort()
{
    m_http.abort();
    m_stall.stop();
    m_running = false;
}

void HttpGet::onResponseStarted(int status)
{
    m_answered = true;
    m_outcome.status = status;
    m_stall.start();
}

void HttpGet::onBodyReceived(const QByteArray& data)
{
    m_stall.start();
    m_body += data;
    // With a limit of 1000 and 900 bytes held, 200 more make 1100, and the body is cut back to
    // 1000.
    if (m_options.maxBodyBytes >= 0 && m_body.size() > m_options.maxBodyBytes) {
        m_http.abort();
        m_body.truncate(m_options.maxBodyBytes);
        end(HttpFailure::TooLarge);
    }
}

void HttpGet::end(HttpFailure failure)
{
    // Only the first end counts; a later one for the same GET finds m_running false.
    if (!m_running)
        return;
    m_stall.stop();
    // Cleared before the signal, so that a slot of finished() can call start() again.
    m_running = false;
    m_outcome.failure = failure;
    Q_EMIT finished(m_outcome);
}
