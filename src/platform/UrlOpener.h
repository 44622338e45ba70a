// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

class QUrl;

// Hands an address to the desktop's program for it (the browser, the file manager), so that
// tests can record it instead.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // Nothing once the program is started; otherwise why it could not be, in Spanish, or empty
    // when no reason is known.
    virtual std::optional<QString> open(const QUrl& url) = 0;
};

// The desktop's registered programs. On Linux a folder goes to xdg-open, started here, which
// tells why it cannot start; Qt's own opening only says that it failed.
class DesktopUrlOpener final : public UrlOpener
{
public:
    std::optional<QString> open(const QUrl& url) override;
};
