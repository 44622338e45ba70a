// SPDX-License-Identifier: MIT
#include "CapturePictureCache.h"

#include <QTest>
#include <functional>

namespace {

// Pictures are texts naming the capture and the graph; every read is counted.
struct CountingReader
{
    QString operator()(const Capture& capture, GraphPeriod period)
    {
        const QString picture = QStringLiteral("%1/%2").arg(capture.stamp).arg(int(period));
        reads << picture;
        return picture;
    }
    QStringList reads;
};

Capture captureAt(qint64 stamp)
{
    return Capture{stamp, {true, true, true, true}};
}

} // namespace

class TestCapturePictureCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEachGraphOnceWhenAskedFor();
    void dropsTheLeastRecentlyShown();
    void holdsAPictureThatCouldNotBeRead();
};

void TestCapturePictureCache::readsEachGraphOnceWhenAskedFor()
{
    CapturePictureCache<QString> cache(3);
    CountingReader reader;
    const Capture capture = captureAt(100);
    QCOMPARE(cache.picture(capture, GraphPeriod::Weekly, std::ref(reader)),
             QStringLiteral("100/1"));
    QCOMPARE(reader.reads, QStringList{QStringLiteral("100/1")}); // the other tabs are not read
    QCOMPARE(cache.picture(capture, GraphPeriod::Weekly, std::ref(reader)),
             QStringLiteral("100/1"));
    QCOMPARE(cache.picture(capture, GraphPeriod::Yearly, std::ref(reader)),
             QStringLiteral("100/3"));
    QCOMPARE(reader.reads, (QStringList{QStringLiteral("100/1"), QStringLiteral("100/3")}));
    QCOMPARE(cache.size(), std::size_t(1));
}

// Stepping back and forth among the limit's captures reads nothing again; the one dropped for a
// new capture is the one shown longest ago, not the one read first.
void TestCapturePictureCache::dropsTheLeastRecentlyShown()
{
    CapturePictureCache<QString> cache(3);
    CountingReader reader;
    const auto show = [&](qint64 stamp) {
        cache.picture(captureAt(stamp), GraphPeriod::Daily, std::ref(reader));
    };
    for (const qint64 stamp : {1, 2, 3, 2, 1, 2, 3})
        show(stamp);
    QCOMPARE(reader.reads.size(), 3);
    QCOMPARE(cache.size(), std::size_t(3));

    show(1); // 1 3 2, newest first
    show(4); // 4 1 3: 2 goes
    QCOMPARE(cache.size(), std::size_t(3));
    reader.reads.clear();
    for (const qint64 stamp : {1, 3, 4})
        show(stamp);
    QCOMPARE(reader.reads, QStringList{});
    show(2);
    QCOMPARE(reader.reads, QStringList{QStringLiteral("2/0")});
    QCOMPARE(cache.size(), std::size_t(3));
}

void TestCapturePictureCache::holdsAPictureThatCouldNotBeRead()
{
    CapturePictureCache<QString> cache(3);
    int reads = 0;
    const auto unreadable = [&reads](const Capture&, GraphPeriod) {
        ++reads;
        return QString();
    };
    const Capture capture = captureAt(7);
    QVERIFY(cache.picture(capture, GraphPeriod::Monthly, unreadable).isNull());
    QVERIFY(cache.picture(capture, GraphPeriod::Monthly, unreadable).isNull());
    QCOMPARE(reads, 1);
}

QTEST_APPLESS_MAIN(TestCapturePictureCache)
#include "tst_capture_picture_cache.moc"
