// SPDX-License-Identifier: MIT
#include "GraphNames.h"

#include <QDir>

namespace {

// Builds the graph addresses and the matching history paths by plain byte concatenation, with the
// local separator going only into file paths and '/' always into addresses. Names are inserted
// unchanged, so a caller has to ask staysInsideHistory() before using a path.
QByteArray separator()
{
    return QDir::separator().toLatin1() == '\\' ? QByteArrayLiteral("\\") : QByteArrayLiteral("/");
}

QByteArray twoDigits(int value)
{
    // Pads but never cuts: 7 becomes "07", 12 stays "12".
    return QByteArray::number(value).rightJustified(2, '0');
}

} // namespace

QByteArray GraphUrl(const QByteArray& node, const QByteArray& queueName, GraphPeriod period)
{
    return "http://" + node + "/graphs/queue/" + queueName + graphUrlFileName(period);
}

QByteArray HistoryDirectory(const QByteArray& queueName)
{
    return "." + separator() + "history" + separator() + queueName;
}

QByteArray historyTimestamp(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return twoDigits(d.day()) + '-' + twoDigits(d.month()) + '-' +
           QByteArray::number(d.year()).rightJustified(4, '0') + '_' + twoDigits(t.hour()) + '-' +
           twoDigits(t.minute()) + '-' + twoDigits(t.second());
}

QByteArray HistoryFileName(const QByteArray& queueName, const QDateTime& at, GraphPeriod period)
{
    return HistoryDirectory(queueName) + separator() + historyTimestamp(at) +
           historyFileSuffix(period) + ".gif";
}

bool staysInsideHistory(const QByteArray& queueName)
{
    // Both slashes are refused on every platform, whichever one separator() returns. A name of
    // ".." would turn "./history/.." into the working directory.
    return queueName != "." && queueName != ".." && !queueName.contains('/') &&
           !queueName.contains('\\') && !queueName.contains('\0');
}
