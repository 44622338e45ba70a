// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <optional>

// Reads the answer to one HTTP/1.x GET from the bytes of its connection as they arrive. Interim
// 1xx answers are skipped; the body is framed by chunked transfer coding, Content-Length or the
// end of the connection, in that order of precedence.
class HttpResponseParser
{
public:
    enum class State
    {
        Head,     // the status line and header fields are still coming
        Body,     // the final answer's head was read, its body is coming
        Complete, // the whole answer came
        Failed,   // malformed, too large, or cut short
    };

    // A longer head, chunk-size line or trailer section fails the answer.
    static constexpr qsizetype MaxHeadSize = 64 * 1024;

    // Takes the next bytes of the connection and returns the body bytes among them.
    QByteArray feed(QByteArray bytes);
    // The connection has ended: an answer delimited by its end is complete, any other unfinished
    // answer has failed.
    void endOfStream();

    State state() const { return m_state; }
    // The final answer's status, once its head was read.
    int status() const { return m_head.status; }
    bool headRead() const { return m_finalHeadRead; }
    // True once any byte came in.
    bool hasStarted() const { return m_started; }
    // The whole answer came, nothing followed it, and the server keeps the connection open.
    bool connectionReusable() const;

private:
    enum class Framing
    {
        Length,
        Chunked,
        UntilClose
    };
    enum class ChunkStep
    {
        Size,
        Data,
        DataEnd,
        Trailer
    };
    // What the header fields of the answer being read say.
    struct Head
    {
        int status = 0; // 0 until the status line was read
        bool http10 = false;
        bool close = false;
        bool keepAlive = false;
        bool transferCoded = false;
        bool chunked = false;
        qint64 contentLength = -1;
    };

    bool readHead();
    bool readStatusLine(const QByteArray& line);
    bool readFieldLine(const QByteArray& line);
    bool interpretField();
    bool endHead();
    bool readBody(QByteArray& body);
    bool readChunked(QByteArray& body);
    bool readTrailerLine();
    void takeBody(QByteArray& body, qint64 limit);
    std::optional<QByteArray> takeLine(qsizetype budget);
    bool fail();

    State m_state = State::Head;
    Head m_head;
    QByteArray m_pending;     // bytes not yet taken
    qsizetype m_scanned = 0;  // how much of m_pending holds no line end
    qsizetype m_headSize = 0; // of the head or trailer section being read
    QByteArray m_fieldName;   // the last field line, kept for continuation lines
    QByteArray m_fieldValue;
    Framing m_framing = Framing::UntilClose;
    ChunkStep m_chunkStep = ChunkStep::Size;
    qint64 m_remaining = 0; // of the body or of the current chunk
    bool m_finalHeadRead = false;
    bool m_started = false;
    bool m_surplus = false; // bytes came after the whole answer
};
