// SPDX-License-Identifier: MIT
#include "GraphAddress.h"

QByteArray routerAddress(const QByteArray& node)
{
    return "http://" + node;
}

QByteArray graphIndexUrl(const QByteArray& node)
{
    return routerAddress(node) + GraphIndexPath;
}

QByteArray GraphUrl(const QByteArray& node, const QByteArray& queueName, GraphPeriod period)
{
    return routerAddress(node) + QueueGraphsPath + queueName + graphUrlFileName(period);
}
