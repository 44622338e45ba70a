// SPDX-License-Identifier: MIT
#include "JpegDecoder.h"
#include "TestFiles.h"

#include <QTest>

namespace {

QByteArray storedPicture()
{
    // VQ_DATA_DIR has to be a string literal, since it is joined to the file name at compile time.
    return readFile(QStringLiteral(VQ_DATA_DIR "/about.jpg"));
}

struct Segment
{
    // The second byte of the marker, without the 0xFF before it; the body likewise leaves out the
    // two length bytes.
    quint8 marker;
    QByteArray body;
};

// The segments before the scan, and the scan data itself.
QList<Segment> segments(const QByteArray& jpeg, QByteArray* scan)
{
    QList<Segment> result;
    // The first two bytes are the start marker, which has no length.
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF) {
        const quint8 marker = quint8(jpeg[at + 1]);
        // The length is big-endian and counts its own two bytes. FF DD 00 04 thus has a body of 2
        // bytes, and the next segment starts 6 bytes after this one.
        const int length = (quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]);
        result.append({marker, jpeg.mid(at + 4, length - 2)});
        at += 2 + length;
        // Scan data carries no length, so the walk ends here and all the rest goes to the caller.
        // Without this marker, scan keeps what it held.
        if (marker == 0xDA) {
            *scan = jpeg.mid(at);
            break;
        }
    }
    return result;
}

int restartMarkers(const QByteArray& scan)
{
    int count = 0;
    // The mask drops the low three bits, so FF D0 to FF D7 count, while the end marker FF D9 and a
    // stuffed FF 00 do not.
    for (qsizetype i = 0; i + 1 < scan.size(); ++i)
        count += quint8(scan[i]) == 0xFF && (quint8(scan[i + 1]) & 0xF8) == 0xD0;
    return count;
}

void compareColour(QRgb actual, QRgb expected)
{
    // JPEG is lossy, so each channel may be off by 12: an expected red of 0x0e, 14, passes from 2
    // to 26.
    const int tolerance = 12;
    QVERIFY2(qAbs(qRed(actual) - qRed(expected)) <= tolerance &&
                 qAbs(qGreen(actual) - qGreen(expected)) <= tolerance &&
                 qAbs(qBlue(actual) - qBlue(expected)) <= tolerance,
             qPrintable(QStringLiteral("%1 instead of %2")
                            .arg(actual, 6, 16, QLatin1Char('0'))
                            .arg(expected, 6, 16, QLatin1Char('0'))));
}

} // namespace

class TestJpegDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesStoredPictureAtFullSize();
    void storedPictureIsBaselineWithRestartsAndSegments();
    void brokenDataGivesError_data();
    void brokenDataGivesError();
};

void TestJpegDecoder::decodesStoredPictureAtFullSize()
{
    QString error;
    const std::optional<QImage> image = JpegDecoder::decode(storedPicture(), &error);
    QVERIFY2(image, qPrintable(error));
    QCOMPARE(image->size(), QSize(350, 98));
    // Colours in the right order: navy at the top left, the green strip along the bottom.
    compareColour(image->pixel(1, 1), qRgb(0x0e, 0x24, 0x3c));
    // Row 97 is the last of 98, and column 175 the middle of 350.
    compareColour(image->pixel(175, 97), qRgb(0x5d, 0xd3, 0x7a));
}

// This guards the test data, not the decoder: a replacement picture without these features would
// still decode, but would no longer exercise them.
void TestJpegDecoder::storedPictureIsBaselineWithRestartsAndSegments()
{
    const QByteArray jpeg = storedPicture();
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    QByteArray scan;
    const QList<Segment> found = segments(jpeg, &scan);

    // An empty prefix fits every body, so find(marker, {}) asks only whether the segment is there.
    auto find = [&found](quint8 marker, const QByteArray& prefix) {
        return std::any_of(found.begin(), found.end(), [&](const Segment& s) {
            return s.marker == marker && s.body.startsWith(prefix);
        });
    };
    // The sizes are given because the names contain zero bytes, at which a plain literal would
    // end: 4 + 2 here, 28 + 1 below.
    QVERIFY2(find(0xE1, QByteArray("Exif\0\0", 6)), "no EXIF segment");
    QVERIFY2(find(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29)), "no XMP segment");
    QVERIFY2(find(0xEE, QByteArray("Adobe")), "no Adobe segment");
    QVERIFY2(!find(0xC2, {}) && find(0xC0, {}), "not a baseline picture");

    // The check above has already found a 0xC0 segment, so the result can be used without
    // comparing it to end().
    const auto frame =
        std::find_if(found.begin(), found.end(), [](const Segment& s) { return s.marker == 0xC0; });
    // One byte of precision and two each of height and width come before the component count.
    QCOMPARE(int(quint8(frame->body[5])), 3); // components
    const auto restart =
        std::find_if(found.begin(), found.end(), [](const Segment& s) { return s.marker == 0xDD; });
    QVERIFY2(restart != found.end(), "no restart interval");
    // An interval of zero would mean that restarts are switched off.
    QVERIFY(restart->body != QByteArray(2, '\0'));
    QVERIFY(restartMarkers(scan) > 0);
}

void TestJpegDecoder::brokenDataGivesError_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = storedPicture();
    QByteArray noWidth = good;
    const qsizetype frame = noWidth.indexOf("\xFF\xC0");
    // Counted from the marker: 2 bytes of marker, 2 of length, 1 of precision and 2 of height come
    // first. The write detaches the copy, so the rows below still cut an intact picture.
    noWidth[frame + 7] = 0; // width, high and low byte
    noWidth[frame + 8] = 0;

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a picture") << QByteArray("GIF89a this is something else");
    QTest::newRow("start marker only") << good.left(2);
    // This leaves the marker, the length and 6 bytes of a Huffman segment, too few for even one
    // table.
    QTest::newRow("cut in the header") << good.left(good.indexOf("\xFF\xC4") + 10);
    QTest::newRow("cut in the scan") << good.left(good.size() * 2 / 3);
    QTest::newRow("zero width") << noWidth;
}

void TestJpegDecoder::brokenDataGivesError()
{
    QFETCH(QByteArray, data);
    QString error;
    // Failure takes both signs, no image and a message, so a decoder that returns a partly filled
    // picture fails here.
    QVERIFY(!JpegDecoder::decode(data, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestJpegDecoder)
#include "tst_jpeg_decoder.moc"
