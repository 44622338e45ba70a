// SPDX-License-Identifier: MIT
// Writes the program's icon, as the program draws it, into a hicolor icon tree:
// make-icons DIR gives DIR/NxN/apps/velmora-quorvex.png for every size the icon has.
#include "ProgramLook.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons DIR\n");
        return 2;
    }
    const QIcon icon = ProgramLook::programIcon();
    for (const QSize size : icon.availableSizes()) {
        const QString folder = QStringLiteral("%1/%2x%3/apps")
                                   .arg(QString::fromLocal8Bit(argv[1]))
                                   .arg(size.width())
                                   .arg(size.height());
        if (!QDir().mkpath(folder) ||
            !icon.pixmap(size).save(folder + QStringLiteral("/velmora-quorvex.png"))) {
            std::fprintf(stderr, "cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
