// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QList>
#include <QString>

// An archive made by the sample-history tool in a directory: the catalogue, every
// queue's four graphs at 23:50 of each day from `first` to `last`, the journal; the skipped and
// partial days only in the first queue's.
struct SampleArchive
{
    QDate first;
    QDate last;
    QList<QDate> skipped;
    QList<QDate> partial; // daily and weekly graphs only
    QString queues = QStringLiteral("oficina");

    // Empty when made; the tool's complaint otherwise.
    QString make(const QString& directory) const;
};
