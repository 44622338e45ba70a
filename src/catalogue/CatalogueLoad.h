// SPDX-License-Identifier: MIT
#pragma once

#include "CatalogueFile.h"

#include <QLocale>
#include <functional>
#include <thread>

// The catalogue read and put in list order on a thread of its own, started before the windows
// are made so that a long list loads meanwhile.
class CatalogueLoad
{
public:
    // beforeReading runs first on the reading thread: the start takes the program's lock there.
    explicit CatalogueLoad(const QString& path, std::function<void()> beforeReading = {});
    CatalogueLoad(const CatalogueLoad&) = delete;
    CatalogueLoad& operator=(const CatalogueLoad&) = delete;

    // What readInOrder() gives; waits for the thread. Once only.
    CatalogueFile::ReadResult take();

    // CatalogueFile::read(), its entries sorted by CaptionOrder::sortLoaded().
    static CatalogueFile::ReadResult readInOrder(const QString& path,
                                                 const QLocale& locale = QLocale());

private:
    CatalogueFile::ReadResult m_result;
    std::jthread m_reading; // writes m_result; joined by take() or at the end
};
