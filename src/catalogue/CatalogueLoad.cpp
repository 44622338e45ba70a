// SPDX-License-Identifier: MIT
#include "CatalogueLoad.h"

#include "CaptionOrder.h"

CatalogueLoad::CatalogueLoad(const QString& path)
    : m_result(std::async(std::launch::async, &CatalogueLoad::readInOrder, path, QLocale()))
{
}

// A result nobody took is still waited for: the thread never outlives the load.
CatalogueLoad::~CatalogueLoad()
{
    if (m_result.valid())
        m_result.wait();
}

CatalogueFile::ReadResult CatalogueLoad::take()
{
    return m_result.get();
}

CatalogueFile::ReadResult CatalogueLoad::readInOrder(const QString& path, const QLocale& locale)
{
    CatalogueFile::ReadResult result = CatalogueFile::read(path);
    CaptionOrder(locale).sortLoaded(result.entries);
    return result;
}
