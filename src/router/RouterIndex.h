// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The router's graph index, "http://NODE/graphs/", read as a browser reads its links: the simple
// queues it links, under the names the router itself uses.
namespace RouterIndex {

// Pages past this size are refused by the fetch and read only up to it here.
constexpr qsizetype MaxPageBytes = 8 * 1024 * 1024;

struct Queue
{
    QByteArray name;     // raw bytes, HTML entities and percent codes decoded once
    QString unreachable; // why the graph address built from the name misses it; empty if it reaches
};

// The queues linked from the page, each once, in page order. contentType is the answer's header;
// its charset, else the page's own <meta>, else Latin-1, gives the bytes of HTML entities.
QList<Queue> queues(const QByteArray& page, const QByteArray& contentType);

// The graph address carries the name unchanged, so "#", "?" and percent codes break it.
QString unreachableReason(const QByteArray& name);

} // namespace RouterIndex
