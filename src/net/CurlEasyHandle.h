// SPDX-License-Identifier: MIT
#pragma once

#include "CurlLibrary.h"

#include <QString>
#include <functional>

// One libcurl easy handle, made at its first use (loading libcurl and its TLS library's set-up
// wait until then) with what every request of ours sets: libcurl's error text kept here, and no
// signals. Cleaned up with its owner, who removes it from the engine first.
class CurlEasyHandle final
{
public:
    CurlEasyHandle() = default;
    ~CurlEasyHandle();
    CurlEasyHandle(const CurlEasyHandle&) = delete;
    CurlEasyHandle& operator=(const CurlEasyHandle&) = delete;

    // The handle, made now with setUp's options when it is not yet; null when libcurl cannot be
    // loaded or gives no handle.
    CURL* make(const std::function<void(CurlEasyHandle&)>& setUp);
    // Null until made.
    CURL* get() const { return m_easy; }

    // Only once made.
    template <typename Value> void set(CURLoption option, Value value) const
    {
        m_curl->easy_setopt(m_easy, option, value);
    }
    template <typename Value> CURLcode info(CURLINFO what, Value* value) const
    {
        return m_curl->easy_getinfo(m_easy, what, value);
    }

    // Before each request, so that a failure's text is its own.
    void clearError() { m_error[0] = '\0'; }
    // Why a request failed: libcurl's own words when it left some, else its text for the code.
    QString errorText(CURLcode result) const;

private:
    const CurlLibrary* m_curl = nullptr;
    CURL* m_easy = nullptr;
    char m_error[CURL_ERROR_SIZE] = {};
};
