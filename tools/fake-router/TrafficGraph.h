// SPDX-License-Identifier: MIT
#pragma once

#include "GraphPeriod.h"

#include <QByteArray>
#include <QDateTime>

// A router-like traffic graph of a queue as a GIF: made-up traffic that moves on with the clock.
// A share of the plot's pixels (speckle, 0 to 1) can be scattered in the graph's colours, for
// the larger files of a busier graph.
QByteArray drawTrafficGraph(const QByteArray& queueName, GraphPeriod period, const QDateTime& now,
                            double speckle = 0);
