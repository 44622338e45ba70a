// SPDX-License-Identifier: MIT
#include "CertificateProbe.h"

#include "HttpEngine.h"
#include "HttpTransfer.h"

#include <QCryptographicHash>

namespace {

// A pin no key has: libcurl computes the server key's own pin to compare with it, logs it, and
// ends the connection on the mismatch before a request is sent.
constexpr char NoKey[] = "sha256//none";
constexpr QByteArrayView LoggedPin(" public key hash: ");
constexpr QByteArrayView PinPrefix("sha256//");
constexpr QByteArrayView CertificateField("Cert:");

} // namespace

CertificateProbe::CertificateProbe(QObject* parent)
    : QObject(parent), m_timeoutMs(HttpTransfer::DefaultStallTimeoutMs)
{
    qRegisterMetaType<Result>();
}

CertificateProbe::~CertificateProbe()
{
    abort();
}

CURL* CertificateProbe::easy()
{
    return m_easy.make([this](CurlEasyHandle& easy) {
        easy.set(CURLOPT_PROTOCOLS_STR, "https");
        // Nothing to check yet: the certificate is read for a person to judge.
        easy.set(CURLOPT_SSL_VERIFYPEER, 0L);
        easy.set(CURLOPT_SSL_VERIFYHOST, 0L);
        easy.set(CURLOPT_CERTINFO, 1L);
        easy.set(CURLOPT_PINNEDPUBLICKEY, NoKey);
        easy.set(CURLOPT_VERBOSE, 1L);
        easy.set(CURLOPT_DEBUGFUNCTION, &CertificateProbe::onDebug);
        easy.set(CURLOPT_DEBUGDATA, this);
        easy.set(CURLOPT_WRITEFUNCTION, &CertificateProbe::onBody);
        easy.set(CURLOPT_WRITEDATA, this);
        // An unchecked connection is never one a transfer could pick up.
        easy.set(CURLOPT_FRESH_CONNECT, 1L);
        easy.set(CURLOPT_FORBID_REUSE, 1L);
    });
}

bool CertificateProbe::start(const QByteArray& address)
{
    if (m_running)
        return false;
    m_running = true;
    ++m_run;
    m_pinnedKey.clear();
    m_easy.clearError();
    const QByteArray url = HttpTransfer::requestUrl(address);
    if (url.isEmpty() || !url.startsWith("https:")) {
        finishLater({HttpFailure::InvalidAddress, {}, {}, {}});
        return true;
    }
    HttpEngine* engine = HttpEngine::instance();
    if (engine == nullptr || easy() == nullptr) {
        finishLater({HttpFailure::Refused,
                     QStringLiteral("No se pudo cargar libcurl: %1").arg(CurlLibrary::loadError()),
                     {},
                     {}});
        return true;
    }
    m_easy.set(CURLOPT_URL, url.constData());
    m_easy.set(CURLOPT_CONNECTTIMEOUT_MS, long(m_timeoutMs));
    if (!engine->add(m_easy.get(), &CertificateProbe::onDone, this))
        finishLater({HttpFailure::Refused, {}, {}, {}});
    return true;
}

void CertificateProbe::abort()
{
    if (!m_running)
        return;
    if (HttpEngine* engine = HttpEngine::existing())
        engine->remove(m_easy.get());
    m_running = false;
    ++m_run;
}

// The pin libcurl computed, from its account of the handshake.
int CertificateProbe::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* probe)
{
    if (type != CURLINFO_TEXT)
        return 0;
    const QByteArrayView text(data, qsizetype(size));
    if (text.startsWith(LoggedPin))
        static_cast<CertificateProbe*>(probe)->m_pinnedKey =
            text.sliced(LoggedPin.size()).trimmed().toByteArray();
    return 0;
}

// Never reached: the connection ends before a request. Were it reached, nothing is read.
size_t CertificateProbe::onBody(char*, size_t, size_t, void*)
{
    return 0;
}

void CertificateProbe::onDone(void* probe, CURLcode result)
{
    static_cast<CertificateProbe*>(probe)->end(result);
}

// The server's certificate as libcurl read it: the first of the chain, in PEM.
QByteArray CertificateProbe::certificateDer() const
{
    curl_certinfo* chain = nullptr;
    if (m_easy.info(CURLINFO_CERTINFO, &chain) != CURLE_OK || chain == nullptr ||
        chain->num_of_certs < 1)
        return {};
    for (const curl_slist* field = chain->certinfo[0]; field != nullptr; field = field->next) {
        const QByteArrayView text(field->data);
        if (!text.startsWith(CertificateField))
            continue;
        QByteArray base64;
        for (const QByteArray& line :
             text.sliced(CertificateField.size()).toByteArray().split('\n'))
            if (!line.startsWith("-----"))
                base64 += line.trimmed();
        return QByteArray::fromBase64(base64);
    }
    return {};
}

void CertificateProbe::end(CURLcode result)
{
    Result read;
    const QByteArray der = certificateDer();
    // The mismatch is the probe's own doing: the handshake went as far as the key.
    if (result != CURLE_SSL_PINNEDPUBKEYNOTMATCH) {
        read.failure = HttpTransfer::failureOf(result);
        read.detail = m_easy.errorText(result);
    } else if (der.isEmpty() || !m_pinnedKey.startsWith(PinPrefix)) {
        // A libcurl that reads no certificate details or does not tell the key's pin.
        read.failure = HttpFailure::Incomplete;
        read.detail = QStringLiteral("libcurl no dio el certificado o su clave");
    } else {
        read.pinnedKey = m_pinnedKey;
        read.fingerprint = QCryptographicHash::hash(der, QCryptographicHash::Sha256);
    }
    finishLater(read);
}

// From the event loop, so that a receiver may ask a person with a modal box.
void CertificateProbe::finishLater(const Result& result)
{
    QMetaObject::invokeMethod(
        this,
        [this, run = m_run, result] {
            if (!m_running || run != m_run)
                return;
            m_running = false;
            Q_EMIT finished(result);
        },
        Qt::QueuedConnection);
}
