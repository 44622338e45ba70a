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

CatalogueLoad::CatalogueLoad(const QString& path, std::function<void()> beforeReading,
                             std::function<void()> afterReading)
{
    std::promise<CatalogueFile::ReadResult> result;
    m_result = result.get_future();
    m_reading = std::jthread([path, locale = localeOfMainThread(), result = std::move(result),
                              beforeReading = std::move(beforeReading),
                              afterReading = std::move(afterReading)]() mutable {
        if (beforeReading)
            beforeReading();
        CatalogueFile::ReadResult read = CatalogueFile::read(path);
        read.entries.permute(CaptionOrder(locale).loadedFirstRows(read.entries, RowsInOrderFirst));
        result.set_value(std::move(read));
        if (afterReading)
            afterReading();
    });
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
