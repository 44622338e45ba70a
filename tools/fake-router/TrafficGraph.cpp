// SPDX-License-Identifier: MIT
#include "TrafficGraph.h"

#include <gif_lib.h>

#include <QHash>
#include <QtMath>
#include <algorithm>
#include <vector>

namespace {

// Makes up In and Out traffic for a queue name and paints it as an indexed-colour GIF. The name's
// hash seeds both curves, so a queue keeps its shape and the graph shifts only as the clock passes
// a column. drawTrafficGraph samples both curves first, because their common peak sets the scale,
// then paints onto a Canvas from back to front: grid, In area, Out line, axes, legend, speckle.
// Canvas::encode turns the pixels into the file's bytes, or into an empty array if opening or
// writing the GIF fails.
constexpr int Width = 500, Height = 200;
constexpr int Left = 56, Right = Width - 10, Top = 22, Bottom = Height - 42;
constexpr int PlotWidth = Right - Left;

// The values are indices into the Colours table in Canvas::encode, so both must keep the same
// order. A GIF colour map's size is a power of two, so a ninth colour needs 16 entries there.
enum Colour
{
    White,
    Black,
    Grid,
    InArea,
    OutLine,
    InText,
    OutText,
    Axis
};

struct PeriodLook
{
    const char* title;
    qint64 step;     // seconds per column
    qint64 gridStep; // seconds between vertical grid lines
};

PeriodLook look(GraphPeriod period)
{
    switch (period) {
    case GraphPeriod::Daily:
        return {"Daily (5 Minute Average)", 5 * 60, 2 * 3600};
    case GraphPeriod::Weekly:
        return {"Weekly (30 Minute Average)", 30 * 60, 86400};
    case GraphPeriod::Monthly:
        return {"Monthly (2 Hour Average)", 2 * 3600, 7 * 86400};
    case GraphPeriod::Yearly:
        break;
    }
    return {"Yearly (1 Day Average)", 86400, 30 * 86400};
}

// Smooth noise in [0, 1): hashed values every `spacing` seconds, joined by straight lines.
double noise(uint seed, qint64 secs, qint64 spacing)
{
    const auto at = [seed](qint64 knot) { return double(qHash(knot, seed) % 1000) / 1000.0; };
    // With spacing 2400, second 3000 lies a quarter of the way from knot 1 to knot 2, so it gets
    // 0.75 of the first value and 0.25 of the second.
    const double f = double(secs % spacing) / double(spacing);
    return at(secs / spacing) * (1 - f) + at(secs / spacing + 1) * f;
}

// Traffic in Mb/s at a local time: the queue's own size, a day's rhythm, quieter weekends, noise.
double traffic(uint seed, qint64 secs, qint64 step, double share)
{
    const double day = 2 * M_PI * double(secs % 86400) / 86400.0;
    const bool weekend = (secs / 86400 + 3) % 7 >= 5; // 1 January 1970 was a Thursday
    const double size = 2.0 + double(seed % 17);
    // The cosine term is lowest near 02:17 and highest near 14:17. The level stays between 0.15
    // and 1.25, so the traffic and its peak are positive.
    const double level = 0.5 - 0.35 * std::cos(day - 0.6) + 0.3 * noise(seed, secs, 8 * step) +
                         0.1 * noise(seed + 7, secs, step);
    return size * share * level * (weekend ? 0.6 : 1.0);
}

// The smallest of 1, 2, 2.5, 5 times a power of ten that makes four grid steps reach the peak.
double gridStep(double peak)
{
    // For a peak of 7.3, a step of 1 reaches only 4 but 2 reaches 8, so 2 is returned. The result
    // is never zero, so the caller can divide by it.
    for (double unit = 0.01;; unit *= 10) {
        for (const double m : {1.0, 2.0, 2.5, 5.0}) {
            if (4 * m * unit >= peak)
                return m * unit;
        }
    }
}

QByteArray megabits(double value)
{
    return QByteArray::number(value, 'g', 3) + "Mb";
}

class Canvas
{
public:
    Canvas() : m_pixels(Width * Height, White)
    {
        m_image.ImageDesc.Width = Width;
        m_image.ImageDesc.Height = Height;
        // m_image only borrows the vector's storage, so m_pixels is declared first and must not be
        // resized. A copied Canvas would still point at the first one's pixels.
        m_image.RasterBits = m_pixels.data();
    }
    void dot(int x, int y, Colour c) { m_pixels[std::size_t(y * Width + x)] = GifByteType(c); }
    void text(int x, int y, const QByteArray& s, Colour c)
    {
        GifDrawText8x8(&m_image, x, y, s.constData(), c);
    }
    void box(int x, int y, int w, int h, Colour c) { GifDrawBox(&m_image, x, y, w, h, c); }
    QByteArray encode() const;

private:
    std::vector<GifByteType> m_pixels;
    SavedImage m_image{};
};

// giflib's output callback; UserData is the QByteArray given to EGifOpen. A return value other
// than size would count as a write error.
int appendTo(GifFileType* gif, const GifByteType* data, int size)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size);
    return size;
}

QByteArray Canvas::encode() const
{
    static const GifColorType Colours[8] = {{255, 255, 255}, {0, 0, 0},   {200, 200, 200},
                                            {0, 204, 0},     {0, 0, 255}, {0, 120, 0},
                                            {0, 0, 160},     {255, 0, 0}};
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendTo, &error);
    if (!gif)
        return {};
    ColorMapObject* map = GifMakeMapObject(8, Colours);
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, Width, Height, 8, White, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, Width, Height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < Height; ++y)
        ok = EGifPutLine(gif, const_cast<GifByteType*>(&m_pixels[std::size_t(y * Width)]), Width) ==
             GIF_OK;
    // Closing writes the trailer into out and frees gif, so it runs before the return, after a
    // failure too. The colour map stays ours to free, as giflib keeps its own copy.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return ok ? out : QByteArray();
}

} // namespace

QByteArray drawTrafficGraph(const QByteArray& queueName, GraphPeriod period, const QDateTime& now,
                            double speckle)
{
    const PeriodLook p = look(period);
    const uint seed = qHash(queueName);
    const qint64 last = now.toSecsSinceEpoch() / p.step * p.step;
    const qint64 first = last - qint64(PlotWidth - 1) * p.step;
    const int offset = now.offsetFromUtc();

    std::vector<double> in(PlotWidth), out(PlotWidth);
    for (int i = 0; i < PlotWidth; ++i) {
        const qint64 t = first + i * p.step + offset;
        in[std::size_t(i)] = traffic(seed, t, p.step, 1.0);
        out[std::size_t(i)] = traffic(seed + 1, t, p.step, 0.35);
    }
    const double peak = std::max(*std::max_element(in.begin(), in.end()),
                                 *std::max_element(out.begin(), out.end()));
    const double scale = 4 * gridStep(peak);
    const int plotHeight = Bottom - Top;
    // No value exceeds scale, so the result lies between Top and Bottom: with scale 8, a value of
    // 3 gives 158 - 51 = 107.
    auto yOf = [&](double v) { return Bottom - int(v / scale * plotHeight); };

    Canvas c;
    c.text(Left, 6, queueName.left(20) + " - " + p.title, Black);
    for (int i = 0; i <= 4; ++i) {
        const int y = Bottom - i * plotHeight / 4;
        for (int x = Left; x < Right; x += 2)
            c.dot(x, y, Grid);
        c.text(2, y - 4, megabits(scale * i / 4).rightJustified(6), Black);
    }
    for (int i = 0; i < PlotWidth; ++i) {
        // A column's local time may miss the exact multiple of gridStep, so the first column at or
        // after it gets the line.
        if ((first + i * p.step + offset) % p.gridStep < p.step) {
            for (int y = Top; y < Bottom; y += 2)
                c.dot(Left + i, y, Grid);
        }
        for (int y = yOf(in[std::size_t(i)]); y < Bottom; ++y)
            c.dot(Left + i, y, InArea);
        // Spans from the previous column's height to this one's, so steep changes leave no gaps.
        // The clamp keeps a near-zero value off the axis row.
        const int y0 = yOf(out[std::size_t(std::max(i - 1, 0))]), y1 = yOf(out[std::size_t(i)]);
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            c.dot(Left + i, std::clamp(y, Top, Bottom - 1), OutLine);
    }
    c.box(Left, Top, 1, plotHeight + 1, Axis);
    c.box(Left, Bottom, PlotWidth, 1, Axis);

    auto legend = [&](const std::vector<double>& v, const char* name, int y, Colour colour) {
        double sum = 0;
        for (double x : v)
            sum += x;
        c.text(Left, y,
               QByteArray("Max ") + name + ": " + megabits(*std::max_element(v.begin(), v.end())) +
                   "  Avg " + name + ": " + megabits(sum / double(v.size())) + "  Cur " + name +
                   ": " + megabits(v.back()),
               colour);
    };
    legend(in, "In", Bottom + 10, InText);
    legend(out, "Out", Bottom + 24, OutText);
    const auto threshold = uint(speckle * 1000);
    for (int y = Top; y < Bottom; ++y) {
        for (int x = Left + 1; x < Right; ++x) {
            const uint h = qHash(qint64(y) * Width + x, seed);
            // The remainder picks the pixel and the quotient its colour, so one doesn't decide the
            // other. A speckle of 0.25 gives threshold 250, about a quarter of the pixels.
            if (h % 1000 < threshold)
                c.dot(x, y, Colour(h / 1000 % 8));
        }
    }
    return c.encode();
}
