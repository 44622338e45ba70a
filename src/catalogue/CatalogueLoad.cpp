// SPDX-License-Identifier: MIT
#include "CatalogueLoad.h"

#include "CaptionOrder.h"

#include <QThread>

namespace {

// Qt takes the first thread that touches it for its main thread, for good: this one, the
// thread of main(), before the reader touches Qt (a QFile is enough).
QLocale localeOfMainThread()
{
    QThread::currentThread();
    return QLocale();
}

} // namespace

CatalogueLoad::CatalogueLoad(const QString& path, std::function<void()> beforeReading)
{
    m_reading = std::jthread([this, path, locale = localeOfMainThread(), beforeReading] {
        if (beforeReading)
            beforeReading();
        m_result = CatalogueFile::read(path);
        CaptionOrder(locale).sortLoaded(m_result.entries);
    });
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
