// SPDX-License-Identifier: MIT
// Built as a libcurl.so.4 that has every function the transfers use but says it is 7.74.0, a
// version older than they need. Only the version is ever asked for.
#define curl_version_info vq_unused_version_info
#define VQ_CURL_FUNCTION(name)                                                                     \
    extern "C" void curl_##name() {}
#include "CurlFunctions.h"
#undef VQ_CURL_FUNCTION
#undef curl_version_info

namespace {

// The leading members of libcurl's curl_version_info_data.
struct VersionInfo
{
    int age;
    const char* version;
    unsigned int versionNumber;
};

const VersionInfo Old{0, "7.74.0", 0x074A00};

} // namespace

extern "C" const VersionInfo* curl_version_info(int)
{
    return &Old;
}
