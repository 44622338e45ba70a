// SPDX-License-Identifier: MIT
// Serves drawn traffic graphs for any queue name, like a router's graph web server, so that the
// program can be tried without a router.
#include "TrafficGraph.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>

namespace {

// Answers HTTP requests with graphs from drawTrafficGraph and with an index of queue names. main
// checks the arguments, starts listening and hands each connection to serve, which gathers bytes
// until the request's headers are complete. answer then picks the reply from the path alone,
// response wraps it, and the connection is closed after that one reply. The queue list only feeds
// the index: a name that is not in it gets a graph too.
const QByteArray QueuePrefix = QByteArrayLiteral("/graphs/queue/");

// Names a router holds: a PPPoE client's dynamic queue, capitals, spaces, and one whose "#" no
// graph address can carry.
const QStringList DefaultQueues = {QStringLiteral("<pppoe-juan>"), QStringLiteral("<pppoe-maria>"),
                                   QStringLiteral("Cliente Juan"), QStringLiteral("Oficina-Centro"),
                                   QStringLiteral("Servidor WEB"), QStringLiteral("Señora Núñez"),
                                   QStringLiteral("aula2"),        QStringLiteral("biblioteca"),
                                   QStringLiteral("Depósito #3"),  QStringLiteral("recepcion")};

QByteArray htmlEscaped(QByteArray text)
{
    // The ampersand goes first; later on, it would escape the ampersands that the other
    // replacements bring in.
    return text.replace('&', "&amp;")
        .replace('<', "&lt;")
        .replace('>', "&gt;")
        .replace('"', "&quot;");
}

// The router's /graphs/ page: its interfaces, then every queue, names percent-coded in links.
QByteArray indexPage(const QList<QByteArray>& queues)
{
    QByteArray page = "<html><head><title>Graphs</title></head><body>\n"
                      "<h1>Available Graphs</h1>\n<h2>Interfaces</h2>\n"
                      "<a href=\"/graphs/iface/ether1/\">ether1</a><br>\n"
                      "<h2>Simple Queues</h2>\n";
    for (const QByteArray& name : queues) {
        // The encoding covers a slash inside a name too, so answer can't take it for a path
        // separator. "<pppoe-juan>" becomes "%3Cpppoe-juan%3E".
        page += "<a href=\"/graphs/queue/" + name.toPercentEncoding(QByteArray(), QByteArray()) +
                "/\">" + htmlEscaped(name) + "</a><br>\n";
    }
    return page + "<h2>Resources</h2>\n<a href=\"/graphs/cpu/\">CPU usage</a><br>\n"
                  "</body></html>\n";
}

QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray answer(const QByteArray& target, const QList<QByteArray>& queues)
{
    const QByteArray path = target.split('?').constFirst();
    if (path == "/graphs/")
        return response("200 OK", "text/html", indexPage(queues));
    // In "/graphs/queue/aula2/daily.gif" the prefix is 14 bytes and the last slash is at 19, so
    // name is "aula2" and file is "/daily.gif". The path is cut before decoding, so an encoded
    // slash stays in the name.
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name =
        QByteArray::fromPercentEncoding(path.mid(QueuePrefix.size(), slash - QueuePrefix.size()));
    const QByteArray file = path.mid(slash);
    for (const GraphPeriod period : AllGraphPeriods) {
        // A path without a slash gives -1 and "/graphs/queue/daily.gif" gives 13, both below 14,
        // so they match no period and end in the 404.
        if (!path.startsWith(QueuePrefix) || slash < QueuePrefix.size() ||
            file != graphUrlFileName(period))
            continue;
        // The error is told only in the body; the status is still 200.
        if (name.startsWith("unknown"))
            return response("200 OK", "text/plain", "ERROR: INVALID ID!");
        return response("200 OK", "image/gif",
                        drawTrafficGraph(name, period, QDateTime::currentDateTime()));
    }
    return response("404 Not Found", "text/plain", "Not Found");
}

void serve(QTcpSocket* socket, const QList<QByteArray>& queues)
{
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, queues] {
        // More bytes may arrive after the reply, and they must not start a second one.
        if (socket->property("answered").toBool())
            return;
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        // A request can arrive in pieces, so what has come is kept on the socket until the blank
        // line that ends the headers.
        if (!request.contains("\r\n\r\n")) {
            socket->setProperty("request", request);
            return;
        }
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        socket->setProperty("answered", true);
        // For "GET /graphs/ HTTP/1.1" value(1) is "/graphs/". Without a second word it is empty,
        // which gives the 404. The method is not looked at.
        socket->write(answer(line.value(1), queues));
        // Output still waiting is sent before the socket closes.
        socket->disconnectFromHost();
    });
    // The socket is a child of the server, so without this closed sockets would pile up until
    // exit. Deletion is put off because the socket is still emitting the signal.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves made-up traffic graphs at /graphs/queue/NAME/{daily,weekly,monthly,yearly}.gif "
        "for any queue NAME, as a router does; names starting with \"unknown\" get "
        "\"ERROR: INVALID ID!\". /graphs/ lists the queues given with --queue, or a few "
        "made-up ones."));
    parser.addHelpOption();
    const QCommandLineOption queueOption(
        {QStringLiteral("q"), QStringLiteral("queue")},
        QStringLiteral("A simple queue that /graphs/ lists (repeat for more)."),
        QStringLiteral("name"));
    parser.addOption(queueOption);
    parser.addPositionalArgument(QStringLiteral("address"),
                                 QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                 QStringLiteral("[address]"));
    parser.addPositionalArgument(QStringLiteral("port"),
                                 QStringLiteral("Port to listen on (default 8080)."),
                                 QStringLiteral("[port]"));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    const QHostAddress address(args.value(0, QStringLiteral("127.0.0.1")));
    bool portOk = false;
    const uint port = args.value(1, QStringLiteral("8080")).toUInt(&portOk);
    // The port is checked as a uint because the cast to quint16 below would wrap 65536 to 0.
    // showHelp ends the program with status 2.
    if (args.size() > 2 || address.isNull() || !portOk || port > 65535)
        parser.showHelp(2);

    const QStringList queueNames =
        parser.isSet(queueOption) ? parser.values(queueOption) : DefaultQueues;
    QList<QByteArray> queues;
    for (const QString& name : queueNames)
        queues.append(name.toLocal8Bit());

    QTcpServer server;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &queues] {
        // One signal can stand for several waiting connections.
        while (QTcpSocket* socket = server.nextPendingConnection())
            serve(socket, queues);
    });
    if (!server.listen(address, quint16(port))) {
        std::fprintf(stderr, "Cannot listen on %s port %u: %s\n", qPrintable(address.toString()),
                     port, qPrintable(server.errorString()));
        return 1;
    }
    const QString node =
        port == 80 ? address.toString() : address.toString() + u':' + QString::number(port);
    std::printf("Serving graphs at http://%s/graphs/queue/NAME/daily.gif\n"
                "Index of %lld queues at http://%s/graphs/\n"
                "Node address for the program: %s\n",
                qPrintable(node), static_cast<long long>(queues.size()), qPrintable(node),
                qPrintable(node));
    // Into a pipe or file stdout is buffered, and exec does not return while serving, so without
    // this the lines might not appear.
    std::fflush(stdout);
    return app.exec();
}
