// SPDX-License-Identifier: MIT
#pragma once

class QUrl;

// Hands a web address to the user's browser, so that tests can record it instead.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // Whether the browser could be started is not looked at.
    virtual void open(const QUrl& url) = 0;
};

// The desktop's registered browser.
class DesktopUrlOpener final : public UrlOpener
{
public:
    void open(const QUrl& url) override;
};
