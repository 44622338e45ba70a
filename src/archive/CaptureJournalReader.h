// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>
#include <optional>

// What the capture journal (JournalFormat) says of a queue's day.
class CaptureJournalReader
{
public:
    struct Line
    {
        QDate date;
        QTime time;
        QByteArray queue; // the catalogue's bytes
        QString result;   // "completo", "falló diario", ...
        QString reason;
        qint64 durationMs = 0;
    };

    // Reads the months that hold [from, to] in the directory; missing files are no error.
    // Only failures are kept, so that a large catalogue's journal stays small in memory: a
    // later line for the same queue and day replaces an earlier one, and a later "completo"
    // clears it.
    // With onlyQueue, other queues' lines are passed over without being parsed.
    static CaptureJournalReader read(const QString& directory, QDate from, QDate to,
                                     const std::optional<QByteArray>& onlyQueue = std::nullopt);

    // Null when the journal holds no failure of the queue on that day.
    const Line* find(const QByteArray& queue, QDate date) const;
    bool isEmpty() const { return m_lines.isEmpty(); }

    // One line, or nothing when it does not follow the format (the header among them).
    static std::optional<Line> parseLine(const QByteArray& line);

    // "falló diario: sin respuesta del router"
    static QString describe(const Line& line);
    static bool isFailure(const Line& line);

private:
    void readFile(const QString& path, QDate from, QDate to,
                  const std::optional<QByteArray>& onlyQueue);

    QHash<QPair<QByteArray, qint64>, Line> m_lines; // (queue, Julian day)
};
