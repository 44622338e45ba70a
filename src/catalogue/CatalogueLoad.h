// SPDX-License-Identifier: MIT
#pragma once

#include "CatalogueFile.h"

#include <QLocale>
#include <functional>
#include <future>
#include <thread>

// The catalogue read on a thread of its own, started before the windows are made so that a long
// list loads meanwhile. Only the rows the window shows first are put in order there, so that the
// window need not wait for a long list's sort: QueueListModel::replaceAllLoaded() sorts the others.
class CatalogueLoad
{
public:
    // Many times the cells the main window's list shows.
    static constexpr int RowsInOrderFirst = 256;

    // On the reading thread, beforeReading runs first and afterReading once the result is
    // ready: the start takes the program's lock before, and reads the font configuration after.
    explicit CatalogueLoad(const QString& path, std::function<void()> beforeReading = {},
                           std::function<void()> afterReading = {});
    CatalogueLoad(const CatalogueLoad&) = delete;
    CatalogueLoad& operator=(const CatalogueLoad&) = delete;

    // CatalogueFile::read(), its first RowsInOrderFirst entries in list order and the others
    // after them (CaptionOrder::loadedFirstRows()); waits for it, not for afterReading. Once only.
    CatalogueFile::ReadResult take();

    // CatalogueFile::read(), its entries sorted by CaptionOrder::sortLoaded().
    static CatalogueFile::ReadResult readInOrder(const QString& path,
                                                 const QLocale& locale = QLocale());

private:
    std::future<CatalogueFile::ReadResult> m_result;
    std::jthread m_reading; // joined at the end
};
