// SPDX-License-Identifier: MIT
// Built as a libcurl.so.4 that has none of libcurl's functions: a library the loader finds but
// the transfers cannot use.
extern "C" {
int vq_curl_stand_in = 0;
}
