// SPDX-License-Identifier: MIT
#include "DownloadGraph.h"

namespace {

constexpr qsizetype SignatureSize = 6;
constexpr qsizetype MaxDetailSize = 200; // what is kept of a body that is not a picture

bool isGifSignature(QByteArrayView head)
{
    return head.startsWith("GIF87a") || head.startsWith("GIF89a");
}

} // namespace

DownloadGraph::DownloadGraph(QObject* parent)
    : QObject(parent),
      m_http([this](const char* data, qsizetype size) { return receive(data, size); },
             [this](const HttpOutcome& outcome) { onEnded(outcome); })
{
}

bool DownloadGraph::start(const QByteArray& address, const QByteArray& fileName)
{
    if (m_running)
        return false;
    m_running = true;
    ++m_run;
    m_fileName = fileName;
    m_head.clear();
    m_completed.discard();
    m_stopped = GraphOutcome();
    m_outcome = GraphOutcome();
    m_http.start(address, false, m_pinnedKey);
    return true;
}

void DownloadGraph::abort()
{
    if (!m_running)
        return;
    m_http.abort();
    m_file.discard();
    m_completed.discard();
    m_running = false;
    ++m_run;
}

// Passes what arrives to the file, opened once the signature is seen. Anything else is kept
// only as far as the failure's text needs, and not read further.
bool DownloadGraph::receive(const char* data, qsizetype size)
{
    if (m_file.isOpen())
        return write(data, size);
    if (m_http.outcome().status != 200)
        return keepText(data, size, HttpFailure::HttpStatus);
    if (m_head.size() < SignatureSize) {
        const qsizetype earlier = m_head.size();
        const qsizetype taken = std::min(size, SignatureSize - earlier);
        m_head.append(data, taken);
        if (m_head.size() < SignatureSize)
            return true;
        // The signature's bytes that came before this piece, then the piece whole.
        if (isGifSignature(m_head))
            return openFile() && write(m_head.constData(), earlier) && write(data, size);
        data += taken;
        size -= taken;
    }
    return keepText(data, size, GraphFailure::Own::NotGif);
}

// False, with the failure set, once the text says enough: its first line for an HTTP status,
// MaxDetailSize bytes of a body that is not a picture.
bool DownloadGraph::keepText(const char* data, qsizetype size, GraphFailure failure)
{
    m_head.append(data, std::min(size, MaxDetailSize + 1 - m_head.size()));
    if ((failure == HttpFailure::HttpStatus && m_head.contains('\n')) ||
        m_head.size() > MaxDetailSize)
        return stop(failure, detailFor(failure));
    return true;
}

// Always false: the transfer stops, and this is why.
bool DownloadGraph::stop(GraphFailure failure, const QString& detail)
{
    m_stopped = {failure, m_http.outcome().status, m_http.outcome().contentType, detail};
    return false;
}

QString DownloadGraph::detailFor(GraphFailure failure) const
{
    if (failure == HttpFailure::HttpStatus)
        return HttpTransfer::firstLine(m_head);
    return QString::fromUtf8(m_head.left(MaxDetailSize));
}

bool DownloadGraph::openFile()
{
    const auto missing =
        m_makeDirectories ? PartFile::MissingDirectory::Make : PartFile::MissingDirectory::Fail;
    return m_file.open(m_fileName, missing) ||
           stop(GraphFailure::Own::WriteError, m_file.errorString());
}

bool DownloadGraph::write(const char* data, qsizetype size)
{
    return m_file.write(data, size) || stop(GraphFailure::Own::WriteError, m_file.errorString());
}

// A finished transfer is judged here: an HTTP status or a body without the signature fails even
// when it came whole.
void DownloadGraph::onEnded(const HttpOutcome& transfer)
{
    GraphOutcome outcome =
        transfer.failure == HttpFailure::Stopped ? m_stopped : GraphOutcome::fromTransfer(transfer);
    if (outcome.ok() && outcome.status != 200) {
        outcome.failure = HttpFailure::HttpStatus;
        outcome.detail = detailFor(outcome.failure);
    } else if (outcome.ok() && !m_file.isOpen()) {
        outcome.failure = GraphFailure::Own::NotGif;
        outcome.detail = detailFor(outcome.failure);
    } else if (outcome.ok() && m_commitDeferred) {
        m_completed = std::move(m_file);
    } else if (outcome.ok() && !(m_file.flushData() && m_file.commit())) {
        outcome.failure = GraphFailure::Own::WriteError;
        outcome.detail = m_file.errorString();
    }
    end(std::move(outcome));
}

// The outcome is reported from the event loop, so that a receiver may run a modal loop or
// start the next download without standing inside the network's callbacks.
void DownloadGraph::end(GraphOutcome outcome)
{
    m_file.discard();
    m_outcome = std::move(outcome);
    QMetaObject::invokeMethod(
        this,
        [this, run = m_run] {
            if (!m_running || run != m_run)
                return;
            m_running = false;
            Q_EMIT finished(m_outcome.ok());
        },
        Qt::QueuedConnection);
}
