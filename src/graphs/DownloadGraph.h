// SPDX-License-Identifier: MIT
#pragma once

#include "HttpGetConnection.h"

#include <QByteArray>
#include <QObject>
#include <QSaveFile>
#include <QUrl>
#include <memory>

// Downloads one graph address into one file without blocking the event loop. The file appears
// only when the router answered HTTP 200 with a body that starts like a GIF picture and the whole
// body was stored; otherwise nothing is left behind, not even a temporary file. Consecutive
// downloads from one router share its connection while the router keeps it open.
class DownloadGraph final : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTransferTimeoutMs = HttpGetConnection::DefaultTransferTimeoutMs;

    explicit DownloadGraph(QObject* parent = nullptr);

    // A transfer that makes no progress for this long fails.
    void setTransferTimeout(int ms) { m_http.setTransferTimeout(ms); }
    // With deferred commits, a download that succeeds leaves its file written whole but not yet
    // in place; the receiver of finished(true) takes it with takeCompletedFile() and commits it.
    void setCommitDeferred(bool deferred) { m_commitDeferred = deferred; }
    // The file of the download that has just succeeded, once; null otherwise. It is dropped if
    // not taken before the next start().
    std::unique_ptr<QSaveFile> takeCompletedFile() { return std::move(m_completed); }

    // Starts a download; false (and nothing started) while one is running. finished() follows
    // exactly once, from the event loop, never from inside start().
    bool start(const QByteArray& address, const QByteArray& fileName);
    // Drops the running download, its connection and its partial file; finished() is not
    // emitted for it.
    void abort();
    bool isRunning() const { return m_running; }

    // The address as a browser reads it: bytes outside ASCII percent-encoded, then QUrl in
    // tolerant mode (a space becomes %20, percent codes stay). Invalid when it cannot be parsed.
    static QUrl addressUrl(const QByteArray& address);

Q_SIGNALS:
    void finished(bool stored);

private:
    void onResponseStarted(int status);
    void onBodyReceived(const QByteArray& data);
    void onHttpFinished(bool complete);
    bool store(const QByteArray& data);
    void end(bool stored);
    void dropFile();

    HttpGetConnection m_http;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QSaveFile> m_completed;
    QByteArray m_fileName;
    QByteArray m_head; // the first bytes, held until they show a GIF signature
    bool m_running = false;
    bool m_commitDeferred = false;
    quint64 m_run = 0; // tells a queued finished() of an aborted download from the current one
};
