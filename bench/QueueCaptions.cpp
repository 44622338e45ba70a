// SPDX-License-Identifier: MIT
#include "QueueCaptions.h"

#include <QRandomGenerator>

// Draws reproducible random captions from a seeded generator, and turns captions into router-style
// names or catalogue entries in the same order.
QByteArrayList queueCaptions(int count, quint32 seed)
{
    static constexpr char Characters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QRandomGenerator random(seed);
    QByteArrayList captions;
    captions.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The upper bound is exclusive, so 17 allows at most 16; the loop below fills every
        // uninitialized byte.
        QByteArray caption(random.bounded(4, 17), Qt::Uninitialized);
        // sizeof counts the terminating NUL: 37 - 1 = 36 keeps the index on letters and digits.
        for (char& c : caption)
            c = Characters[random.bounded(int(sizeof(Characters) - 1))];
        captions.append(caption);
    }
    return captions;
}

QByteArrayList routerQueueNames(int count, quint32 seed)
{
    QByteArrayList names = queueCaptions(count, seed);
    for (int i = 0; i < count; ++i) {
        // Captions can repeat, so the index sets them apart: "ab12" twice gives "<pppoe-ab12-0>"
        // and "Cliente ab12-1".
        const QByteArray unique = names[i] + '-' + QByteArray::number(i);
        names[i] = i % 2 == 0 ? "<pppoe-" + unique + '>' : "Cliente " + unique;
    }
    return names;
}

QueueEntries queueCatalogue(const QByteArrayList& captions)
{
    QueueEntries entries;
    for (const QByteArray& caption : captions)
        entries.append(caption);
    return entries;
}
