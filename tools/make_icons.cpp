// SPDX-License-Identifier: MIT
// Writes the program's icon, as the program draws it:
//   make-icons DIR SIDE...        DIR/NxN/apps/velmora-quorvex.png for every side (a hicolor tree)
//   make-icons --ico FILE SIDE... one Windows icon file holding every side
#include "BustPicture.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QByteArray png(int side)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    drawBust(side).save(&buffer, "PNG");
    return bytes;
}

template <typename T> void append(QByteArray& bytes, T value)
{
    const T little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// An icon file whose images are PNG, as Windows reads them at every size (Vista on): a 6-byte
// header, a 16-byte entry per image, then the images.
QByteArray iconFile(const QList<int>& sides)
{
    constexpr int HeaderSize = 6;
    constexpr int EntrySize = 16;
    QByteArray file;
    append<quint16>(file, 0); // reserved
    append<quint16>(file, 1); // an icon, not a cursor
    append<quint16>(file, quint16(sides.size()));
    QByteArray images;
    for (const int side : sides) {
        const QByteArray image = png(side);
        append<quint8>(file, quint8(side < 256 ? side : 0)); // 0 stands for 256
        append<quint8>(file, quint8(side < 256 ? side : 0));
        append<quint8>(file, 0);   // no palette
        append<quint8>(file, 0);   // reserved
        append<quint16>(file, 1);  // planes
        append<quint16>(file, 32); // bits per pixel
        append<quint32>(file, quint32(image.size()));
        append<quint32>(file, quint32(HeaderSize + EntrySize * sides.size() + images.size()));
        images += image;
    }
    return file + images;
}

bool writeIconFile(const QString& path, const QList<int>& sides)
{
    const QByteArray bytes = iconFile(sides);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool writeIconTree(const QString& directory, const QList<int>& sides)
{
    for (const int side : sides) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(directory).arg(side);
        if (!QDir().mkpath(folder) ||
            !drawBust(side).save(folder + QStringLiteral("/velmora-quorvex.png"))) {
            std::fprintf(stderr, "cannot write into %s\n", qPrintable(folder));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool ico = argc > 1 && std::strcmp(argv[1], "--ico") == 0;
    const int first = ico ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr,
                     "usage: make-icons DIR SIDE...\n       make-icons --ico FILE SIDE...\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[first]);
    QList<int> sides;
    for (int i = first + 1; i < argc; ++i)
        sides.append(std::atoi(argv[i]));
    if (!ico)
        return writeIconTree(target, sides) ? 0 : 1;
    if (!writeIconFile(target, sides)) {
        std::fprintf(stderr, "cannot write %s\n", argv[first]);
        return 1;
    }
    return 0;
}
