// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <curl/curl.h>

// The libcurl functions the transfers use, found in the shared library at the first transfer:
// libcurl and its TLS, Kerberos and LDAP libraries are not loaded at start-up, and a missing
// libcurl fails the transfers instead of the program.
struct CurlLibrary
{
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_setopt) multi_setopt;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_assign) multi_assign;
    decltype(&curl_multi_socket_action) multi_socket_action;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;

    // Loaded and initialised once; null when libcurl or one of its functions cannot be found.
    static const CurlLibrary* get();
    // Why get() gave null (empty before the first attempt and after a success).
    static QString loadError();
};
