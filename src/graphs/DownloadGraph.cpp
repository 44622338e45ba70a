// SPDX-License-Identifier: MIT
#include "DownloadGraph.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr qsizetype SignatureSize = 6;

bool isGifSignature(const QByteArray& head)
{
    return head.startsWith("GIF87a") || head.startsWith("GIF89a");
}

} // namespace

DownloadGraph::DownloadGraph(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), m_network(network)
{
}

DownloadGraph::~DownloadGraph()
{
    dropTransfer();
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

    const QUrl url = addressUrl(address);
    if (!url.isValid()) {
        end(false);
        return true;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeoutMs);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadGraph::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadGraph::onReplyFinished);
    return true;
}

void DownloadGraph::abort()
{
    if (!m_running)
        return;
    dropTransfer();
    m_running = false;
    ++m_run;
}

bool DownloadGraph::answeredOk() const
{
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

void DownloadGraph::onReadyRead()
{
    // Other statuses end with an error of their own; a 200 that is not a GIF is dropped as soon
    // as that shows, not read to its end.
    if (answeredOk() && !storeAvailable())
        end(false);
}

// Passes what has arrived to the file, opening it once the signature is seen.
bool DownloadGraph::storeAvailable()
{
    if (m_file) {
        const QByteArray chunk = m_reply->readAll();
        return m_file->write(chunk) == chunk.size();
    }
    m_head += m_reply->readAll();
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

void DownloadGraph::onReplyFinished()
{
    const bool whole = m_reply->error() == QNetworkReply::NoError && answeredOk() &&
                       storeAvailable() && m_file && m_file->commit();
    end(whole);
}

// The outcome is reported from the event loop, so that a receiver may run a modal loop or
// start the next download without standing inside this object's network callbacks.
void DownloadGraph::end(bool stored)
{
    dropTransfer();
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

void DownloadGraph::dropTransfer()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // A QSaveFile that was not committed removes its temporary file when it goes.
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}
