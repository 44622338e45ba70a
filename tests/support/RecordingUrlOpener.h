// SPDX-License-Identifier: MIT
#pragma once

#include "UrlOpener.h"

#include <QList>
#include <QUrl>

// Keeps the addresses instead of starting a browser; told to, fails as a desktop without the
// program would.
class RecordingUrlOpener final : public UrlOpener
{
public:
    std::optional<QString> open(const QUrl& url) override
    {
        opened.append(url);
        return failure;
    }

    QList<QUrl> opened;
    // Set: every address fails with this reason (empty: none known).
    std::optional<QString> failure;
};
