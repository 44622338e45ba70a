// SPDX-License-Identifier: MIT
#pragma once

#include "GraphPeriod.h"

#include <QByteArray>

// Where the router publishes its graphs. Texts are bytes as they stand in the catalogue; nothing
// is encoded or checked.

// The path of the router's graph index, and the prefix of every queue's graphs under it.
inline constexpr char GraphIndexPath[] = "/graphs/";
inline constexpr char QueueGraphsPath[] = "/graphs/queue/";

// "http://" + node: the base every address of the router starts with.
QByteArray routerAddress(const QByteArray& node);

// routerAddress(node) + "/graphs/"
QByteArray graphIndexUrl(const QByteArray& node);

// routerAddress(node) + "/graphs/queue/" + name + "/daily.gif"
QByteArray GraphUrl(const QByteArray& node, const QByteArray& queueName, GraphPeriod period);
