// SPDX-License-Identifier: MIT
#pragma once

#include "GraphPeriod.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QTcpServer>

class QTcpSocket;

// A router's graph web server on 127.0.0.1 with an ephemeral port, speaking just enough
// HTTP/1.1 (keep-alive included) for the program and curl.
class FakeRouter final : public QObject
{
    Q_OBJECT

public:
    enum class Failure
    {
        ServerError,     // HTTP 500
        CloseMidBody,    // headers with the full length, half the body, then the connection drops
        Stall,           // the request is read and never answered (until releaseStalled())
        StallMidBody,    // headers with the full length and half the body, then nothing more
        CloseUnanswered, // the request is read, then the connection closes without a byte
        // CloseUnanswered for a request that is not the first on its connection, answered
        // otherwise: a kept connection that the router gave up just as the request came
        CloseIfReused,
    };
    enum class AfterAnswer
    {
        Close,
        KeepOpen
    };
    enum class UnknownQueueAnswer
    {
        InvalidId,
        NotFound
    };

    explicit FakeRouter(QObject* parent = nullptr);
    ~FakeRouter() override;

    bool listen(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    // Stops listening and drops every connection: the port then refuses.
    void close();
    // Drops every connection and goes on listening, as when a kept connection's time runs out.
    void dropConnections();
    quint16 port() const { return m_server.serverPort(); }
    // "127.0.0.1:PORT" (or "[::1]:PORT"), the node address to give the program.
    QByteArray node() const;
    // Connections accepted so far.
    int connectionCount() const { return m_accepted; }

    // How the index page writes a queue's name into its link.
    enum class IndexLinks
    {
        PercentCodes, // every byte but letters, digits and "-._~" as %XX
        HtmlEscaped,  // the name's own bytes, with &lt; &gt; &amp; &quot;
    };

    // Known queues get a graph for every period: graph() unless set otherwise. A request finds
    // its queue by the name as it appears on the wire or by that name with percent codes decoded
    // once, as a router does; "/graphs/" lists the queues in the order they were added.
    void addQueue(const QByteArray& name);
    void setIndexLinks(IndexLinks links) { m_indexLinks = links; }
    void setGraph(const QByteArray& name, GraphPeriod period, const QByteArray& body);
    QByteArray graph(const QByteArray& name, GraphPeriod period) const;
    void setGraphSize(QSize size);

    void setUnknownQueueAnswer(UnknownQueueAnswer answer) { m_unknownAnswer = answer; }
    // A fixed answer for one path, whatever it names.
    void setAnswer(const QByteArray& path, int status, const QByteArray& body,
                   const QByteArray& contentType = "text/plain");
    void failPath(const QByteArray& path, Failure failure);
    // These bytes, whatever they say, as the whole answer for one path.
    void setRawAnswer(const QByteArray& path, const QByteArray& bytes,
                      AfterAnswer after = AfterAnswer::Close);
    // Answers the stalled requests as if they had not been told to stall.
    void releaseStalled();

    // Request targets in the order they arrived, as sent (percent codes included).
    const QList<QByteArray>& requests() const { return m_requests; }
    // The requests' heads (request line and fields), in the same order.
    const QList<QByteArray>& requestHeads() const { return m_requestHeads; }

    // "/graphs/queue/NAME/daily.gif" and so on; the name as it appears on the wire.
    static QByteArray graphPath(const QByteArray& name, GraphPeriod period);
    // A router's "/graphs/" page: links to a few interface and resource graphs and to each queue.
    static QByteArray indexPage(const QList<QByteArray>& queues,
                                IndexLinks links = IndexLinks::PercentCodes);
    // A valid GIF89a of the given size; frames > 1 makes it animated; comment tells GIFs apart.
    static QByteArray makeGif(QSize size, int frames = 1, const QByteArray& comment = {});

Q_SIGNALS:
    // Emitted when a request has been read, before it is answered.
    void requested(const QByteArray& path);

private:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType;
    };
    struct Stalled
    {
        QTcpSocket* socket;
        QByteArray path;
    };
    struct RawAnswer
    {
        QByteArray bytes;
        AfterAnswer after;
    };
    struct Client
    {
        QByteArray buffer;
        int requests = 0;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    bool isStalled(QTcpSocket* socket) const;
    void handle(QTcpSocket* socket, const QByteArray& path, bool keepAlive, bool reused);
    Answer answerFor(const QByteArray& path) const;
    static void send(QTcpSocket* socket, const Answer& answer, bool keepAlive);
    static void sendHalf(QTcpSocket* socket, const Answer& answer);

    QTcpServer m_server;
    QSize m_graphSize{400, 186};
    QSet<QByteArray> m_queues;
    QList<QByteArray> m_queueOrder;
    IndexLinks m_indexLinks = IndexLinks::PercentCodes;
    QHash<QByteArray, QByteArray> m_graphs; // set by a test, by path
    mutable QByteArray m_plainGraph;        // made once per size, told apart by a comment
    QHash<QTcpSocket*, Client> m_clients;
    QHash<QByteArray, Answer> m_answers;
    QHash<QByteArray, RawAnswer> m_rawAnswers;
    QHash<QByteArray, Failure> m_failures;
    UnknownQueueAnswer m_unknownAnswer = UnknownQueueAnswer::InvalidId;
    QList<Stalled> m_stalled;
    QList<QByteArray> m_requests;
    QList<QByteArray> m_requestHeads;
    int m_accepted = 0;
};
