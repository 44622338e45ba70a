// SPDX-License-Identifier: MIT
#pragma once

#include "QueueArchive.h"

#include <QStringList>

// "15-12 23:50:00 DWMY" for each capture, a dash for each graph it lacks.
inline QStringList describe(const QueueArchive& archive)
{
    QStringList out;
    for (const Capture& capture : archive.captures()) {
        QString graphs = QStringLiteral("DWMY");
        for (int i = 0; i < 4; ++i) {
            if (!capture.present[std::size_t(i)])
                graphs[i] = u'-';
        }
        out << capture.dateTime().toString(QStringLiteral("dd-MM HH:mm:ss ")) + graphs;
    }
    return out;
}
