// SPDX-License-Identifier: MIT
#include "CurlLibrary.h"

#include <QLibrary>

namespace {

// Loads libcurl at run time and keeps the outcome, a table of functions or an error text, for the
// life of the process. load() resolves the functions, checks the version and then initialises
// libcurl; an empty error is what get() takes as success.
struct Loaded
{
    CurlLibrary functions{};
    QString error;
};

template <typename Function> bool resolve(QLibrary& library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

Loaded load()
{
    Loaded loaded;
#ifdef Q_OS_WIN
    QLibrary library(QStringLiteral("libcurl"));
#else
    // The 4 is the library's major version, as in libcurl.so.4.
    QLibrary library(QStringLiteral("curl"), 4);
#endif
    // Stays loaded after `library` goes: QLibrary unloads only when asked to.
    if (!library.load()) {
        loaded.error = library.errorString();
        return loaded;
    }
    CurlLibrary& f = loaded.functions;
    bool found = true;
// The && stops at the first function not found, so errorString() below speaks of that one.
#define VQ_CURL_FUNCTION(name) found = found && resolve(library, f.name, "curl_" #name);
#include "CurlFunctions.h"
#undef VQ_CURL_FUNCTION
    if (!found) {
        loaded.error = library.errorString();
        return loaded;
    }
    const curl_version_info_data* version = f.version_info(CURLVERSION_NOW);
    if (!version || version->version_num < CurlLibrary::MinimumVersion) {
        // One byte per part: 0x075500 reads as 7.85.0.
        constexpr unsigned needed = CurlLibrary::MinimumVersion;
        loaded.error = QStringLiteral("la versión %1 es anterior a la %2.%3.%4 que se necesita")
                           .arg(QString::fromLatin1(version ? version->version : "?"))
                           .arg(needed >> 16)
                           .arg((needed >> 8) & 0xFF)
                           .arg(needed & 0xFF);
        return loaded;
    }
    if (f.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        loaded.error = QStringLiteral("curl_global_init falló");
    return loaded;
}

const Loaded& loaded()
{
    // Whichever of get() and loadError() is called first does the loading; a failure is kept as
    // well and not tried again.
    static const Loaded once = load();
    return once;
}

} // namespace

const CurlLibrary* CurlLibrary::get()
{
    return loaded().error.isEmpty() ? &loaded().functions : nullptr;
}

QString CurlLibrary::loadError()
{
    return loaded().error;
}
