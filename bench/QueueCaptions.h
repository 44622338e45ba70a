// SPDX-License-Identifier: MIT
#pragma once

#include "QueueEntry.h"

#include <QByteArrayList>
#include <QList>

// Names like an operator gives queues: 4 to 16 lower-case letters and digits, in random order.
// The same seed gives the same names.
QByteArrayList queueCaptions(int count, quint32 seed = 1);

// Entries as the program makes them (image 0, no sub-items), captioned in the given order.
QList<QueueEntry> queueCatalogue(const QByteArrayList& captions);
