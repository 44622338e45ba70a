// SPDX-License-Identifier: MIT
#include "HttpEngine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

namespace {

// Runs libcurl transfers from Qt's event loop. libcurl says through onSocket() and onTimer() what
// it waits for; notifiers and the timer then call act(), which lets libcurl work and afterwards
// hands each ended transfer to its owner. The engine is reached through a guarded pointer that
// turns null when the application object deletes it, so late callers can tell that it is gone.
QPointer<HttpEngine>& engine()
{
    static QPointer<HttpEngine> instance;
    return instance;
}

void dropNotifier(QSocketNotifier*& notifier)
{
    if (!notifier)
        return;
    // It may be the sender of the signal being handled.
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

} // namespace

HttpEngine* HttpEngine::instance()
{
    QPointer<HttpEngine>& instance = engine();
    if (!instance) {
        const CurlLibrary* curl = CurlLibrary::get();
        if (curl == nullptr)
            return nullptr;
        instance = new HttpEngine(*curl);
        instance->setParent(QCoreApplication::instance());
    }
    return instance;
}

HttpEngine* HttpEngine::existing()
{
    return engine().data();
}

HttpEngine::HttpEngine(const CurlLibrary& curl) : m_curl(curl), m_multi(curl.multi_init())
{
    m_curl.multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &HttpEngine::onSocket);
    m_curl.multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    m_curl.multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &HttpEngine::onTimer);
    m_curl.multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

HttpEngine::~HttpEngine()
{
    // The easy handles belong to their owners, so they are only detached here. remove() would
    // change the hash during the loop.
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it)
        m_curl.multi_remove_handle(m_multi, it.key());
    // Closes the kept connections, which tells libcurl to forget their sockets.
    m_curl.multi_cleanup(m_multi);
}

bool HttpEngine::add(CURL* easy, Done done, void* owner)
{
    if (m_curl.multi_add_handle(m_multi, easy) != CURLM_OK)
        return false;
    // Adding does not run the transfer yet: that waits for the timer, so the entry is in place
    // before the transfer can end.
    m_running.insert(easy, {done, owner});
    return true;
}

void HttpEngine::remove(CURL* easy)
{
    // The hash decides whether libcurl is told, so removing a transfer that has already ended does
    // nothing.
    if (m_running.remove(easy))
        m_curl.multi_remove_handle(m_multi, easy);
}

int HttpEngine::onSocket(CURL*, curl_socket_t socket, int what, void* engine, void* watch)
{
    static_cast<HttpEngine*>(engine)->watch(socket, what, static_cast<Watch*>(watch));
    return 0;
}

int HttpEngine::onTimer(CURLM*, long timeoutMs, void* engine)
{
    QTimer& timer = static_cast<HttpEngine*>(engine)->m_timer;
    // libcurl passes -1 to cancel its timer. A timeout of 0 still goes through the timer, since
    // libcurl must not be called again from inside its own callback.
    if (timeoutMs < 0)
        timer.stop();
    else
        timer.start(int(timeoutMs));
    return 0;
}

// Keeps one notifier per socket and direction that libcurl waits on.
void HttpEngine::watch(curl_socket_t socket, int what, Watch* watch)
{
    if (what == CURL_POLL_REMOVE) {
        if (watch) {
            dropNotifier(watch->read);
            dropNotifier(watch->write);
            delete watch;
        }
        return;
    }
    if (!watch) {
        watch = new Watch;
        // libcurl gives this pointer back in later callbacks for the socket, until
        // CURL_POLL_REMOVE, where it is deleted.
        m_curl.multi_assign(m_multi, socket, watch);
    }
    const auto follow = [this, socket](QSocketNotifier*& notifier, QSocketNotifier::Type type,
                                       bool wanted, int events) {
        if (!wanted) {
            // Disabled rather than deleted, so that the direction can be switched on again without
            // a new notifier.
            if (notifier)
                notifier->setEnabled(false);
            return;
        }
        if (!notifier) {
            notifier = new QSocketNotifier(socket, type, this);
            connect(notifier, &QSocketNotifier::activated, this,
                    [this, socket, events] { act(socket, events); });
        }
        notifier->setEnabled(true);
    };
    // CURL_POLL_INOUT holds both bits and so enables both notifiers.
    follow(watch->read, QSocketNotifier::Read, what & CURL_POLL_IN, CURL_CSELECT_IN);
    follow(watch->write, QSocketNotifier::Write, what & CURL_POLL_OUT, CURL_CSELECT_OUT);
}

void HttpEngine::act(curl_socket_t socket, int events)
{
    int running = 0;
    m_curl.multi_socket_action(m_multi, socket, events, &running);
    // Only after libcurl has returned, so that an owner's callback is free to add or remove
    // transfers.
    collectEnded();
}

void HttpEngine::collectEnded()
{
    int queued = 0;
    while (CURLMsg* message = m_curl.multi_info_read(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        // Read before remove(), because the message does not outlive the handle's removal.
        const CURLcode result = message->data.result;
        const auto it = m_running.constFind(easy);
        if (it == m_running.cend())
            continue;
        // A copy, since remove() erases the entry the iterator points to.
        const Running running = *it;
        remove(easy);
        running.done(running.owner, result);
    }
}
