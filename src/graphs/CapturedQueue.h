// SPDX-License-Identifier: MIT
#pragma once

#include "HttpOutcome.h"

#include <QByteArray>
#include <QMetaType>

// What the daily capture made of one queue, final once its files are on disk and in place.
struct CapturedQueue
{
    QByteArray name;
    int downloaded = 0;  // graphs downloaded whole, in period order
    int stored = 0;      // of those, put in place: the first `stored` of the four
    HttpOutcome outcome; // why the next graph is missing; ok when all four are stored
};

Q_DECLARE_METATYPE(CapturedQueue)
