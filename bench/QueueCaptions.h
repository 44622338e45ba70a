// SPDX-License-Identifier: MIT
#pragma once

#include "QueueEntries.h"

#include <QByteArrayList>
#include <QList>

// Names like an operator gives queues: 4 to 16 lower-case letters and digits, in random order.
// The same seed gives the same names.
QByteArrayList queueCaptions(int count, quint32 seed = 1);

// Distinct names as a router holds them: every other one a PPPoE client's dynamic queue
// "<pppoe-NAME>", the others with a capital and a space ("Cliente NAME").
QByteArrayList routerQueueNames(int count, quint32 seed = 1);

// Entries as the program makes them (image 0, no sub-items), captioned in the given order.
QueueEntries queueCatalogue(const QByteArrayList& captions);
