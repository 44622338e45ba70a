// SPDX-License-Identifier: MIT
#pragma once

#include "CurlEasyHandle.h"
#include "HttpOutcome.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>

// Reads the certificate an HTTPS server presents, so that a person can decide whether to trust
// its key, without blocking the event loop. Nothing of the server is trusted and nothing is
// asked of it: the connection ends after the handshake, and it is never kept for a transfer.
class CertificateProbe final : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        HttpFailure failure = HttpFailure::None; // Refused, TimedOut, InvalidAddress, Incomplete
        QString detail;                          // libcurl's text for a failure
        QByteArray pinnedKey;   // the key as HttpTransfer pins it: "sha256//" + base64
        QByteArray fingerprint; // the SHA-256 of the whole certificate (its DER), 32 bytes
        bool ok() const { return failure == HttpFailure::None; }
    };

    explicit CertificateProbe(QObject* parent = nullptr);
    ~CertificateProbe() override;

    // The bound on connecting and the handshake together.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    // Starts reading the certificate of "https://HOST[:PORT]/..."; false (and nothing started)
    // while one is read. finished() follows once, from the event loop, never from inside start().
    bool start(const QByteArray& address);
    // Drops the running probe; finished() does not follow.
    void abort();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void finished(const CertificateProbe::Result& result);

private:
    static int onDebug(CURL* easy, curl_infotype type, char* data, size_t size, void* probe);
    static size_t onBody(char* data, size_t size, size_t count, void* probe);
    static void onDone(void* probe, CURLcode result);
    CURL* easy();
    void end(CURLcode result);
    QByteArray certificateDer() const;
    void finishLater(const Result& result);

    CurlEasyHandle m_easy; // made at the first probe
    int m_timeoutMs;
    QByteArray m_pinnedKey; // as libcurl logged it during the handshake
    bool m_running = false;
    quint64 m_run = 0; // tells a queued finished() of an aborted probe from the current one
};

Q_DECLARE_METATYPE(CertificateProbe::Result)
