// SPDX-License-Identifier: MIT
#pragma once

#include "GraphPeriod.h"

#include <QByteArray>
#include <QDateTime>

// A router-like traffic graph of a queue as a GIF: made-up traffic that moves on with the clock.
QByteArray drawTrafficGraph(const QByteArray& queueName, GraphPeriod period, const QDateTime& now);
