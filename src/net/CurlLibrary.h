// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <curl/curl.h>

// The libcurl functions the transfers use, found in the shared library at the first transfer:
// libcurl and its TLS, Kerberos and LDAP libraries are not loaded at start-up, and a missing or
// too old libcurl fails the transfers instead of the program.
struct CurlLibrary
{
    // CURLOPT_PROTOCOLS_STR and CURLOPT_REDIR_PROTOCOLS_STR came with 7.85.0; an older library
    // would ignore them.
    static constexpr unsigned MinimumVersion = 0x075500;

#define VQ_CURL_FUNCTION(name) decltype(&curl_##name) name;
#include "CurlFunctions.h"
#undef VQ_CURL_FUNCTION

    // Loaded and initialised once; null when libcurl or one of its functions cannot be found, or
    // when it is older than MinimumVersion.
    static const CurlLibrary* get();
    // Why get() gave null (empty before the first attempt and after a success).
    static QString loadError();
};
