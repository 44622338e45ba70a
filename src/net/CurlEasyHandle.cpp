// SPDX-License-Identifier: MIT
#include "CurlEasyHandle.h"

// Makes a libcurl easy handle on demand, keeps it for later requests and frees it through the same
// function table that created it.
CurlEasyHandle::~CurlEasyHandle()
{
    if (m_easy != nullptr)
        m_curl->easy_cleanup(m_easy);
}

CURL* CurlEasyHandle::make(const std::function<void(CurlEasyHandle&)>& setUp)
{
    if (m_easy != nullptr)
        return m_easy;
    m_curl = CurlLibrary::get();
    if (m_curl == nullptr)
        return nullptr;
    m_easy = m_curl->easy_init();
    if (m_easy == nullptr)
        return nullptr;
    set(CURLOPT_ERRORBUFFER, m_error);
    set(CURLOPT_NOSIGNAL, 1L);
    // Runs after m_easy is stored, because setUp calls set() on this object.
    setUp(*this);
    return m_easy;
}

QString CurlEasyHandle::errorText(CURLcode result) const
{
    return QString::fromLocal8Bit(m_error[0] ? m_error : m_curl->easy_strerror(result));
}
