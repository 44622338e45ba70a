// SPDX-License-Identifier: MIT
#include "CatalogueLoad.h"

#include "CaptionOrder.h"

CatalogueLoad::CatalogueLoad(const QString& path)
    : m_reading([this, path, locale = QLocale()] { m_result = readInOrder(path, locale); })
{
}

CatalogueFile::ReadResult CatalogueLoad::take()
{
    m_reading.join();
    return std::move(m_result);
}

CatalogueFile::ReadResult CatalogueLoad::readInOrder(const QString& path, const QLocale& locale)
{
    CatalogueFile::ReadResult result = CatalogueFile::read(path);
    CaptionOrder(locale).sortLoaded(result.entries);
    return result;
}
