// SPDX-License-Identifier: MIT
#include "DownloadGraph.h"

namespace {

constexpr qsizetype SignatureSize = 6;

bool isGifSignature(const QByteArray& head)
{
    return head.startsWith("GIF87a") || head.startsWith("GIF89a");
}

} // namespace

DownloadGraph::DownloadGraph(QObject* parent) : QObject(parent)
{
    connect(&m_http, &HttpGetConnection::responseStarted, this, &DownloadGraph::onResponseStarted);
    connect(&m_http, &HttpGetConnection::bodyReceived, this, &DownloadGraph::onBodyReceived);
    connect(&m_http, &HttpGetConnection::finished, this, &DownloadGraph::onHttpFinished);
}

QUrl DownloadGraph::addressUrl(const QByteArray& address)
{
    QByteArray ascii;
    ascii.reserve(address.size());
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            ascii.append(c);
        } else {
            ascii.append('%');
            ascii.append(QByteArray::number(byte, 16).toUpper());
        }
    }
    return QUrl::fromEncoded(ascii, QUrl::TolerantMode);
}

bool DownloadGraph::start(const QByteArray& address, const QByteArray& fileName)
{
    if (m_running)
        return false;
    m_running = true;
    ++m_run;
    m_fileName = fileName;
    m_head.clear();
    m_completed.reset();

    const QUrl url = addressUrl(address);
    if (!url.isValid() || !m_http.get(url))
        end(false);
    return true;
}

void DownloadGraph::abort()
{
    if (!m_running)
        return;
    m_http.abort();
    dropFile();
    m_completed.reset();
    m_running = false;
    ++m_run;
}

void DownloadGraph::onResponseStarted(int status)
{
    if (status != 200)
        end(false);
}

void DownloadGraph::onBodyReceived(const QByteArray& data)
{
    // A 200 that is not a GIF is dropped as soon as that shows, not read to its end.
    if (!store(data))
        end(false);
}

// Passes what has arrived to the file, opening it once the signature is seen.
bool DownloadGraph::store(const QByteArray& data)
{
    if (m_file)
        return m_file->write(data) == data.size();
    m_head += data;
    if (m_head.size() < SignatureSize)
        return true;
    if (!isGifSignature(m_head))
        return false;
    m_file = std::make_unique<QSaveFile>(QString::fromLocal8Bit(m_fileName));
    if (!m_file->open(QIODevice::WriteOnly))
        return false;
    const bool written = m_file->write(m_head) == m_head.size();
    m_head.clear();
    return written;
}

void DownloadGraph::onHttpFinished(bool complete)
{
    if (!complete || !m_file) {
        end(false);
    } else if (m_commitDeferred) {
        m_completed = std::move(m_file);
        end(true);
    } else {
        end(m_file->commit());
    }
}

// The outcome is reported from the event loop, so that a receiver may run a modal loop or
// start the next download without standing inside this object's network callbacks.
void DownloadGraph::end(bool stored)
{
    if (m_http.isBusy())
        m_http.abort();
    dropFile();
    QMetaObject::invokeMethod(
        this,
        [this, run = m_run, stored] {
            if (!m_running || run != m_run)
                return;
            m_running = false;
            Q_EMIT finished(stored);
        },
        Qt::QueuedConnection);
}

// A QSaveFile that was not committed removes its temporary file when it goes.
void DownloadGraph::dropFile()
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}
