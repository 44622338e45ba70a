// SPDX-License-Identifier: MIT
#pragma once

#include "CurlLibrary.h"

#include <QHash>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

// The one libcurl multi handle of the UI thread, driven by the Qt event loop: sockets through
// QSocketNotifier, libcurl's timeouts through a QTimer, so the thread never waits on the
// network. Every transfer goes through it, so connections to a server are kept and reused
// across transfers.
class HttpEngine final : public QObject
{
    Q_OBJECT

public:
    // Told, from the event loop and never from inside libcurl, that a transfer has ended; the
    // transfer is already out of the engine and may be started again.
    using Done = void (*)(void* owner, CURLcode result);

    // The engine, made on first use and owned by the application object; null when libcurl
    // cannot be loaded.
    static HttpEngine* instance();
    // The engine if it still exists: transfers that outlive the application ask this one.
    static HttpEngine* existing();
    ~HttpEngine() override;

    // Starts the transfer; done(owner, result) follows once unless it is removed first.
    bool add(CURL* easy, Done done, void* owner);
    void remove(CURL* easy);

private:
    struct Watch
    {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };
    struct Running
    {
        Done done;
        void* owner;
    };

    explicit HttpEngine(const CurlLibrary& curl);
    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* engine, void* watch);
    static int onTimer(CURLM* multi, long timeoutMs, void* engine);
    void watch(curl_socket_t socket, int what, Watch* watch);
    void act(curl_socket_t socket, int events);
    void collectEnded();

    const CurlLibrary& m_curl;
    CURLM* m_multi;
    QTimer m_timer;
    QHash<CURL*, Running> m_running;
};
