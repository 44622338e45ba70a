// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The last capture that the journal (JournalFormat) tells of, found from the journal's end and
// then followed as lines are added, so that another program's captures can be shown. The journal
// marks no capture's start: a capture's lines are its queues in list order, each once, each
// begun soon after the one before ended; a queue met again, a clock that went back or a pause of
// more than MaxPauseSecs starts another capture.
class LastCaptureReader final
{
public:
    static constexpr int MaxPauseSecs = 120;

    struct Capture
    {
        QDateTime started;      // the stamp of its first queue
        qsizetype count = 0;    // queues in the journal so far
        qsizetype complete = 0; // of those, "completo"
        QDateTime lastEnded;    // when its latest queue ended

        friend bool operator==(const Capture&, const Capture&) = default;
    };

    explicit LastCaptureReader(QString directory);

    // Reads what the journal gained since the last call (all of the last capture the first
    // time); true when the last capture changed.
    bool update();
    // Nothing (count 0) while the journal tells of no capture.
    const Capture& last() const { return m_capture; }
    // Whether the capture may still be going on at now, in a directory whose list holds
    // listCount queues: it has told of fewer, and its latest ended at most MaxPauseSecs ago.
    static bool underWay(const Capture& capture, qsizetype listCount, const QDateTime& now);
    // The month's file that lines are added to, empty while there is none.
    QString followedFile() const;

private:
    struct Queue
    {
        QByteArray name;
        QDateTime stamp;
        QDateTime end;
        bool complete = false;
    };

    static std::optional<Queue> parse(const QByteArray& line);
    // The two queues' lines may follow each other in one capture.
    static bool inSequence(const Queue& before, const Queue& after);
    void readBack(const QStringList& files);
    void follow(const QString& file, qint64 from);
    void add(const Queue& queue);

    QString m_directory;
    QString m_file; // followed: read up to m_offset, the end of its last whole line
    qint64 m_offset = 0;
    Capture m_capture;
    QSet<QByteArray> m_names; // of the last capture
    Queue m_latest;           // the last capture's latest queue
};
