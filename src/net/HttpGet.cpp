// SPDX-License-Identifier: MIT
#include "HttpGet.h"

HttpGet::HttpGet(QObject* parent)
    : QObject(parent),
      m_http([this](const char* data, qsizetype size) { return receive(data, size); },
             [this](const HttpOutcome& outcome) { onEnded(outcome); })
{
    qRegisterMetaType<HttpOutcome>();
}

bool HttpGet::start(const QByteArray& address, const Options& options)
{
    if (m_running)
        return false;
    m_running = true;
    ++m_run;
    m_options = options;
    m_body.clear();
    m_outcome = HttpOutcome();
    m_http.setStallTimeout(options.stallTimeoutMs);
    m_http.start(address, options.followRedirects, options.pinnedKey);
    return true;
}

void HttpGet::abort()
{
    if (!m_running)
        return;
    m_http.abort();
    m_running = false;
    ++m_run;
}

bool HttpGet::receive(const char* data, qsizetype size)
{
    // A followed redirect's own body never reaches here; an interim head restarts nothing.
    if (m_options.maxBodyBytes >= 0 && m_body.size() + size > m_options.maxBodyBytes) {
        m_http.fail(HttpFailure::TooLarge);
        return false;
    }
    m_body.append(data, size);
    return true;
}

void HttpGet::onEnded(HttpOutcome outcome)
{
    if (outcome.ok() && outcome.status != 200) {
        outcome.failure = HttpFailure::HttpStatus;
        outcome.detail = HttpTransfer::firstLine(m_body);
    }
    m_outcome = std::move(outcome);
    // From the event loop, so that a receiver may start the next GET or run a modal loop.
    QMetaObject::invokeMethod(
        this,
        [this, run = m_run] {
            if (!m_running || run != m_run)
                return;
            m_running = false;
            Q_EMIT finished(m_outcome);
        },
        Qt::QueuedConnection);
}
