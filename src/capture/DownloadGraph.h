// SPDX-License-Identifier: MIT
#pragma once

#include "GraphOutcome.h"
#include "HttpTransfer.h"
#include "PartFile.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

// Downloads one graph address into one file without blocking the event loop. The file appears
// only when the router answered HTTP 200 with a body that starts like a GIF picture and the whole
// body was stored and flushed to disk; otherwise nothing is left behind, not even its part file
// (see PartFile). No redirect is
// followed. Consecutive downloads share the connection while the router keeps it open.
class DownloadGraph final : public QObject
{
    Q_OBJECT

public:
    explicit DownloadGraph(QObject* parent = nullptr);

    // A transfer that makes no progress for this long fails.
    void setTransferTimeout(int ms) { m_http.setStallTimeout(ms); }
    // The router's pinned key for the downloads that follow (HttpTransfer::start()); empty for
    // plain HTTP.
    void setPinnedKey(const QByteArray& pinnedKey) { m_pinnedKey = pinnedKey; }
    // With deferred commits, a download that succeeds leaves its part file written whole but
    // neither flushed nor in place; the receiver of finished(true) takes it with
    // takeCompletedFile() and commits it.
    void setCommitDeferred(bool deferred) { m_commitDeferred = deferred; }
    // With missing directories made, a file whose directory is missing gets it, with every
    // missing level, once its data begins to come (and fails with the reason when it cannot).
    void setMissingDirectoriesMade(bool made) { m_makeDirectories = made; }
    // The part file of the download that has just succeeded, once; not open otherwise. It is
    // dropped if not taken before the next start().
    PartFile takeCompletedFile() { return std::move(m_completed); }

    // Starts a download; false (and nothing started) while one is running. finished() follows
    // exactly once, from the event loop, never from inside start().
    bool start(const QByteArray& address, const QByteArray& fileName);
    // Drops the running download, its connection and its partial file; finished() is not
    // emitted for it.
    void abort();
    bool isRunning() const { return m_running; }
    // Why the last download ended as it did.
    const GraphOutcome& outcome() const { return m_outcome; }

    static QUrl addressUrl(const QByteArray& address) { return HttpTransfer::addressUrl(address); }

Q_SIGNALS:
    void finished(bool stored);

private:
    bool receive(const char* data, qsizetype size);
    bool keepText(const char* data, qsizetype size, GraphFailure failure);
    bool stop(GraphFailure failure, const QString& detail);
    QString detailFor(GraphFailure failure) const;
    bool openFile();
    bool write(const char* data, qsizetype size);
    void onEnded(const HttpOutcome& transfer);
    void end(GraphOutcome outcome);

    HttpTransfer m_http;
    PartFile m_file;
    PartFile m_completed;
    QByteArray m_fileName;
    QByteArray m_pinnedKey;
    QByteArray m_head;      // the first bytes, held until they show a GIF signature or the failure
    GraphOutcome m_stopped; // why receive() stopped the transfer
    GraphOutcome m_outcome;
    bool m_running = false;
    bool m_commitDeferred = false;
    bool m_makeDirectories = false;
    quint64 m_run = 0; // tells a queued finished() of an aborted download from the current one
};
