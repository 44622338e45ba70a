// SPDX-License-Identifier: MIT
#pragma once

#include "GraphPeriod.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Texts are bytes as they stand in the catalogue; nothing is encoded or checked.

// "http://" + node + "/graphs/queue/" + name + "/daily.gif"
QByteArray GraphUrl(const QByteArray& node, const QByteArray& queueName, GraphPeriod period);

// "./history/" + name, with the platform's own separator.
QByteArray HistoryDirectory(const QByteArray& queueName);

// HistoryDirectory(name) + separator + "dd-mm-yyyy_hh-nn-ss" + suffix + ".gif"
QByteArray HistoryFileName(const QByteArray& queueName, const QDateTime& at, GraphPeriod period);

// "dd-mm-yyyy_hh-nn-ss", free of regional settings.
QByteArray historyTimestamp(const QDateTime& at);

// False for a name that would lead a history path out of its queue's directory under ./history/:
// one holding a path separator of any platform or a NUL, or "." or "..".
bool staysInsideHistory(const QByteArray& queueName);
