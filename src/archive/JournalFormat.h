// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

// The capture journal's format, shared by its writer (the capture) and its readers: the files
// "capturas-AAAA-MM.log" beside the catalogue, UTF-8, tab-separated, one line a queue and capture
//   fecha\tqueue\tresultado\tmotivo\tduracion_ms
// with "\t", "\n", "\\" and "\xHH" escaped in the queue's name and in the reason.
namespace JournalFormat {

constexpr int FieldCount = 5;
// The column names, the first line of every file.
extern const QByteArray Header;
// The result of a queue whose four graphs were stored.
extern const QString Complete;

// The file that holds the lines of the month of this day: "capturas-2026-12.log".
QString fileName(const QDate& month);
// What every month's file name matches, for a directory listing; sorted by name, the months
// come in order.
extern const QString FileNameFilter;
// "completo" when all four were stored; otherwise the period that failed ("falló semanal").
QString resultWord(int storedGraphs);

// Tabs, line breaks, backslashes and other control characters escaped, and bytes that are not
// UTF-8 written as \xHH.
QByteArray escape(QByteArrayView bytes);
// escape() undone; an unknown escape stands for the character itself.
QByteArray unescape(const QByteArray& field);

// The line with its final line break.
QByteArray formatLine(const QDateTime& stamp, const QByteArray& queue, int storedGraphs,
                      const QString& reason, qint64 durationMs);

} // namespace JournalFormat
