// SPDX-License-Identifier: MIT
#pragma once

#include "UrlOpener.h"

#include <QList>
#include <QUrl>

// Keeps the addresses instead of starting a browser.
class RecordingUrlOpener final : public UrlOpener
{
public:
    void open(const QUrl& url) override { opened.append(url); }

    QList<QUrl> opened;
};
