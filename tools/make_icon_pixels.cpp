// SPDX-License-Identifier: MIT
// Draws the program's icon at build time into a header of pixel arrays:
// make-icon-pixels OUT.h SIDE... gives ProgramIconPixels::Pictures, one per side, in that order.
#include "BustPicture.h"

#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

// Writes each drawn picture as an array of 32-bit pixels, then a table pairing each side with its
// array, all gathered in memory first. QSaveFile replaces the target only on commit, so a failed
// run leaves an earlier header as it was.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-icon-pixels OUT.h SIDE...\n");
        return 2;
    }
    QByteArray header;
    QTextStream out(&header);
    out << "// Made by make-icon-pixels: the program's icon, premultiplied ARGB.\n"
           "#pragma once\n\n#include <QtGlobal>\n\nnamespace ProgramIconPixels {\n\n";
    QStringList pictures;
    for (int i = 2; i < argc; ++i) {
        const int side = std::atoi(argv[i]);
        const QImage picture = drawBust(side);
        out << "inline constexpr quint32 Side" << side << "[] = {";
        for (int y = 0; y < side; ++y) {
            const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(y));
            // Each pixel switches back to decimal, or the next array's name would get its side in
            // hex.
            for (int x = 0; x < side; ++x)
                out << ((x % 8) ? " " : "\n    ") << Qt::hex << Qt::showbase << line[x] << ','
                    << Qt::dec << Qt::noshowbase;
        }
        out << "\n};\n\n";
        // A side given twice would define the same array twice, so each should appear once.
        pictures.append(QStringLiteral("{%1, Side%1}").arg(side));
    }
    out << "struct Picture\n{\n    int side;\n    const quint32* pixels;\n};\n\n"
           "inline constexpr Picture Pictures[] = {"
        << pictures.join(QStringLiteral(", ")) << "};\n\n} // namespace ProgramIconPixels\n";
    // The stream buffers its text, so header is complete only after this.
    out.flush();
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
