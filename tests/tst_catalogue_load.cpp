// SPDX-License-Identifier: MIT
// The list read ahead on its own thread must come out as the list loaded in place would.
#include "CatalogueLoad.h"
#include "QueueListModel.h"

#include <QCollator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <semaphore>

namespace {

QList<QueueEntry> randomEntries(int count)
{
    QByteArrayList alphabet{"", "a", "A", "b", "ñu", "nube", "oso", "e\xcc\x81"};
    // Also bytes that are not UTF-8, some at a caption's end: each caption is read on its own.
    alphabet += {"\xff", "\xc3"};
    QRandomGenerator random(20261215);
    QList<QueueEntry> entries;
    for (int i = 0; i < count; ++i) {
        const QByteArray start = alphabet[random.bounded(alphabet.size())];
        entries.append(QueueEntry{
            random.bounded(4) ? start + QByteArray::number(random.bounded(50)) : start, i, {}});
    }
    entries.append(QueueEntry{}); // an empty caption stays last
    return entries;
}

// Checked pair by pair with the collator's compare on each caption as QString reads it: equal
// captions keep their file order (the image index holds the file position).
void verifyInCollatorOrder(const QList<QueueEntry>& entries, const QLocale& locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseSensitive);
    for (qsizetype i = 1; i + 1 < entries.size(); ++i) { // the last, empty one stays last
        const int order = collator.compare(QString::fromLocal8Bit(entries[i - 1].caption),
                                           QString::fromLocal8Bit(entries[i].caption));
        QVERIFY2(order < 0 || (order == 0 && entries[i - 1].imageIndex < entries[i].imageIndex),
                 qPrintable(QStringLiteral("row %1").arg(i)));
    }
}

} // namespace

class TestCatalogueLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void matchesTheListLoadedInPlace_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("cut"); // bytes cut off the end: a damaged file

        const QLocale spanish(QLocale::Spanish, QLocale::Spain);
        QTest::newRow("whole, English") << QLocale(QLocale::English, QLocale::UnitedStates) << 0;
        QTest::newRow("whole, Spanish") << spanish << 0;
        QTest::newRow("damaged, Spanish") << spanish << 7;
    }

    void matchesTheListLoadedInPlace()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, cut);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("queues.qvx"));
        // Long enough to be sorted in two halves on two threads.
        QVERIFY(CatalogueFile::write(path, randomEntries(6000), nullptr));
        if (cut)
            QVERIFY(QFile::resize(path, QFile(path).size() - cut));

        // The locale is the one in force when the load starts, not the thread's later view.
        QLocale::setDefault(locale);
        CatalogueLoad load(path);
        QLocale::setDefault(QLocale::c());
        const CatalogueFile::ReadResult ahead = load.take();

        QLocale::setDefault(locale);
        const CatalogueFile::ReadResult inPlace = CatalogueFile::read(path);
        QueueListModel model;
        model.replaceAll(inPlace.entries);
        QCOMPARE(ahead.status, inPlace.status);
        const int firstRows = CatalogueLoad::RowsInOrderFirst;
        QCOMPARE(ahead.entries.toList().first(firstRows),
                 model.entries().toList().first(firstRows));
        // The others are the list's to sort.
        QueueListModel loaded;
        loaded.replaceAllLoaded(ahead.entries, firstRows);
        QCoreApplication::processEvents();
        QCOMPARE(loaded.captions(), model.captions());
        QCOMPARE(loaded.entries().toList(), model.entries().toList());
        verifyInCollatorOrder(loaded.entries().toList(), locale);
    }

    // The start takes its lock before the read and reads the fonts after it; the window waits
    // for the list only.
    void stepsRunAroundTheReadAndTakeWaitsForTheReadOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("queues.qvx"));
        const QList<QueueEntry> entries = randomEntries(20);
        std::binary_semaphore taken(0);
        bool afterReadingWasOvertaken = false;
        CatalogueFile::ReadResult result;
        {
            CatalogueLoad load(
                path, [&] { CatalogueFile::write(path, entries, nullptr); },
                [&] {
                    afterReadingWasOvertaken = taken.try_acquire_for(std::chrono::seconds(10));
                });
            result = load.take();
            taken.release();
        } // joined
        QCOMPARE(result.status, CatalogueFile::ReadStatus::Loaded);
        QCOMPARE(result.entries.size(), entries.size());
        QVERIFY(afterReadingWasOvertaken);
    }

    void missingFileIsReportedAsMissing()
    {
        QTemporaryDir dir;
        CatalogueLoad load(dir.filePath(QStringLiteral("queues.qvx")));
        QCOMPARE(load.take().status, CatalogueFile::ReadStatus::Missing);
    }
};

QTEST_GUILESS_MAIN(TestCatalogueLoad)
#include "tst_catalogue_load.moc"
