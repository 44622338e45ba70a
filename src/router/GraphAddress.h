// SPDX-License-Identifier: MIT
#pragma once

#include "GraphPeriod.h"
#include "RouterConnection.h"

#include <QByteArray>

// Where the router publishes its graphs. Texts are bytes as they stand in the catalogue; nothing
// is encoded or checked.

// The path of the router's graph index, and the prefix of every queue's graphs under it.
inline constexpr char GraphIndexPath[] = "/graphs/";
inline constexpr char QueueGraphsPath[] = "/graphs/queue/";

// "http://" + node, or "https://" + node where a key is pinned: the base every address of the
// router starts with.
QByteArray routerAddress(const RouterConnection& router);

// "https://" + node + "/": where the router's certificate is read, before its key is trusted.
QByteArray certificateAddress(const QByteArray& node);

// routerAddress(router) + "/graphs/"
QByteArray graphIndexUrl(const RouterConnection& router);

// routerAddress(router) + "/graphs/queue/" + name + "/daily.gif"
QByteArray GraphUrl(const RouterConnection& router, const QByteArray& queueName,
                    GraphPeriod period);
