// SPDX-License-Identifier: MIT
#pragma once

#include "CatalogueFile.h"

#include <QLocale>
#include <functional>
#include <future>
#include <thread>

// The catalogue read and put in list order on a thread of its own, started before the windows
// are made so that a long list loads meanwhile.
class CatalogueLoad
{
public:
    // On the reading thread, beforeReading runs first and afterReading once the result is
    // ready: the start takes the program's lock before, and reads the font configuration after.
    explicit CatalogueLoad(const QString& path, std::function<void()> beforeReading = {},
                           std::function<void()> afterReading = {});
    CatalogueLoad(const CatalogueLoad&) = delete;
    CatalogueLoad& operator=(const CatalogueLoad&) = delete;

    // What readInOrder() gives; waits for it, not for afterReading. Once only.
    CatalogueFile::ReadResult take();

    // CatalogueFile::read(), its entries sorted by CaptionOrder::sortLoaded().
    static CatalogueFile::ReadResult readInOrder(const QString& path,
                                                 const QLocale& locale = QLocale());

private:
    std::future<CatalogueFile::ReadResult> m_result;
    std::jthread m_reading; // joined at the end
};
