// SPDX-License-Identifier: MIT
// Draws the About window's picture and writes it as the JPEG the program embeds:
// baseline, three components, restart markers, with EXIF, XMP and Adobe segments.
// Run once, from the source tree: build/tools/make-about-picture data/about.jpg
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>

#include <jpeglib.h>

namespace {

// Paints a small banner and encodes it as a JPEG whose metadata segments are built by hand.
// drawPicture paints the background, the graph on the right, the text on the left and a bar along
// the bottom. encode then hands the rows to libjpeg, but first writes the EXIF, XMP and Adobe
// segments, which have to go between the start of compression and the first row. The segment
// builders return only the body; libjpeg adds the marker and the length.
constexpr int Width = 350;
constexpr int Height = 98;

// Traffic over one day, 0..1: quiet at night, busy in the afternoon, with some ripple.
double traffic(double t, double peak, double ripple)
{
    const double day = std::exp(-std::pow((t - 0.64) / 0.2, 2.0));
    // The bell peaks at t = 0.64, about 15:20, and the ripple term stays between 0 and ripple. The
    // result is at most 0.08 + peak + ripple, or 0.90 for the larger curve drawn here, so both
    // curves stay inside their area.
    return 0.08 + peak * day + ripple * (0.5 + 0.5 * std::sin(t * 61.0) * std::sin(t * 17.0));
}

QPainterPath trafficPath(const QRectF& area, double peak, double ripple, bool closed)
{
    QPainterPath path;
    const int steps = static_cast<int>(area.width());
    // One point per pixel of width, both ends included. The width must be at least 1, since steps
    // is a divisor below.
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QPointF p(area.left() + i, area.bottom() - area.height() * traffic(t, peak, ripple));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    if (closed) {
        path.lineTo(area.bottomRight());
        path.lineTo(area.bottomLeft());
        path.closeSubpath();
    }
    return path;
}

void drawGraph(QPainter& p, const QRectF& area)
{
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    for (int i = 1; i < 4; ++i) {
        const double y = area.top() + area.height() * i / 4.0;
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    for (int i = 1; i < 6; ++i) {
        const double x = area.left() + area.width() * i / 6.0;
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    QLinearGradient fill(area.topLeft(), area.bottomLeft());
    fill.setColorAt(0.0, QColor(0x5d, 0xd3, 0x7a, 230));
    fill.setColorAt(1.0, QColor(0x2e, 0x8b, 0x4a, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(trafficPath(area, 0.72, 0.10, true));
    // Without this the brush would fill the open path too, as QPainter closes it for filling.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x8f, 0xd8, 0xff), 1.6));
    p.drawPath(trafficPath(area, 0.30, 0.06, false));
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.drawLine(area.bottomLeft(), area.bottomRight());
}

void drawName(QPainter& p)
{
    QFont small(QStringLiteral("DejaVu Sans"));
    // Sizes are in pixels, so the text doesn't change with the screen's resolution. The points
    // given to drawText are the left end of the baseline, not a top corner.
    small.setPixelSize(11);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 3.0);
    p.setFont(small);
    p.setPen(QColor(0x9f, 0xc6, 0xe0));
    p.drawText(QPointF(18, 30), QStringLiteral("VELMORA"));

    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(30);
    big.setBold(true);
    p.setFont(big);
    p.setPen(Qt::white);
    p.drawText(QPointF(16, 62), QStringLiteral("Quorvex"));

    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(10);
    p.setFont(line);
    p.setPen(QColor(0xcf, 0xe3, 0xf0));
    p.drawText(QPointF(18, 81), QStringLiteral("Gráficos de colas, día a día"));
}

QImage drawPicture()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, Width, Height);
    sky.setColorAt(0.0, QColor(0x0e, 0x24, 0x3c));
    sky.setColorAt(1.0, QColor(0x1c, 0x4c, 0x69));
    // A new QImage holds undefined pixels, so the first fill has to cover all of it.
    p.fillRect(image.rect(), sky);
    drawGraph(p, QRectF(178, 14, 158, 66));
    drawName(p);
    p.fillRect(QRect(0, Height - 3, Width, 3), QColor(0x5d, 0xd3, 0x7a));
    return image;
}

QByteArray exifSegment()
{
    struct Entry
    {
        quint16 tag;
        QByteArray text;
    };
    // TIFF wants entries in ascending tag order. A value of up to four bytes would have to sit in
    // the entry itself; these are all longer, so each is stored by offset.
    const Entry entries[] = {{0x010E, "Velmora Quorvex"},
                             {0x0131, "make-about-picture"},
                             {0x013B, "Velmora Software"},
                             {0x8298, "Copyright (c) 2014-2026 Velmora Software"}};
    const int count = int(std::size(entries));
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    auto put16 = [&tiff](quint16 v) { tiff.append(char(v & 0xff)).append(char(v >> 8)); };
    auto put32 = [&](quint32 v) {
        put16(quint16(v & 0xffff));
        put16(quint16(v >> 16));
    };
    put16(quint16(count));
    // Header, entry count, four 12-byte entries and the link to the next directory come to 62
    // bytes, where the texts begin. Offsets count from the TIFF header, not from "Exif". The first
    // text takes 16 bytes with its NUL, so the second starts at 78.
    quint32 dataOffset = 8 + 2 + 12 * count + 4;
    QByteArray data;
    for (const Entry& e : entries) {
        const QByteArray value = e.text + '\0';
        put16(e.tag);
        put16(2); // ASCII
        put32(quint32(value.size()));
        put32(dataOffset + quint32(data.size()));
        data += value;
    }
    put32(0); // no further directory
    return QByteArray("Exif\0\0", 6) + tiff + data;
}

QByteArray xmpSegment()
{
    // The length of 29 takes in the NUL that ends the identifier; the packet after it is added
    // without one.
    return QByteArray("http://ns.adobe.com/xap/1.0/", 29) +
           "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
           " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
           "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Velmora Quorvex</rdf:li>"
           "</rdf:Alt></dc:title>"
           "<dc:rights><rdf:Alt><rdf:li xml:lang=\"x-default\">Copyright \xC2\xA9 2014-2026 "
           "Velmora Software</rdf:li></rdf:Alt></dc:rights>"
           "<xmp:CreatorTool>make-about-picture</xmp:CreatorTool>"
           "</rdf:Description></rdf:RDF></x:xmpmeta>"
           "<?xpacket end=\"r\"?>";
}

// Version 100, no flags, transform 1: the three components are YCbCr.
QByteArray adobeSegment()
{
    return QByteArray("Adobe\0\x64\0\0\0\0\x01", 12);
}

// Works only between jpeg_start_compress and the first row. A body can hold at most 65533 bytes,
// as the segment's 16-bit length counts itself too.
void writeMarker(jpeg_compress_struct& info, int marker, const QByteArray& body)
{
    jpeg_write_marker(&info, marker, reinterpret_cast<const JOCTET*>(body.constData()),
                      unsigned(body.size()));
}

QByteArray encode(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The default handler ends the process on a fatal error, so the calls below are not checked.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite the settings made further down, so this
    // call has to stay between the two groups.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    // Colour is kept at full resolution, so a block row is 8 lines high and restart_in_rows puts a
    // marker after every 8 lines.
    for (int c = 0; c < 3; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    info.restart_in_rows = 1;
    info.write_JFIF_header = FALSE;
    info.write_Adobe_marker = FALSE; // written below, after the APP1 segments
    jpeg_start_compress(&info, TRUE);
    writeMarker(info, JPEG_APP0 + 1, exifSegment());
    writeMarker(info, JPEG_APP0 + 1, xmpSegment());
    writeMarker(info, JPEG_APP0 + 14, adobeSegment());
    while (info.next_scanline < info.image_height) {
        // RGB888 rows are padded to four bytes, here from 1050 to 1052, so each row's start is
        // asked for.
        auto* row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest lets libjpeg allocate the buffer with malloc; its bytes are copied before it
    // is freed.
    QByteArray result(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QGuiApplication is built, so this comes first. Offscreen
    // needs no display, and a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-about-picture OUT.jpg\n");
        return 2;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(encode(drawPicture())) < 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
