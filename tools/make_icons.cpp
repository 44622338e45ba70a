// SPDX-License-Identifier: MIT
// Writes the program's icon, as the program draws it, into a hicolor icon tree:
// make-icons DIR SIDE... gives DIR/NxN/apps/velmora-quorvex.png for every side.
#include "BustPicture.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-icons DIR SIDE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int side = std::atoi(argv[i]);
        const QString folder =
            QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(side);
        if (!QDir().mkpath(folder) ||
            !drawBust(side).save(folder + QStringLiteral("/velmora-quorvex.png"))) {
            std::fprintf(stderr, "cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
