// SPDX-License-Identifier: MIT
#include "HttpResponseParser.h"

#include <QTest>

using State = HttpResponseParser::State;

namespace {

enum class End
{
    Open,  // the connection stays open after the bytes
    Closed // the server closes it after the bytes
};

// Gives a complete answer whose head is exactly the given size, the empty line included. The fixed
// start takes 43 bytes and the end 4, so a size of 100 gets 53 bytes of padding; sizes below 47
// cannot be met.
QByteArray head(qsizetype size)
{
    // Status line, one field padded to the size, and the empty line.
    const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX-Pad: ";
    return start + QByteArray(size - start.size() - 4, 'a') + "\r\n\r\n";
}

} // namespace

// Needed for the QVariant columns of the data table.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(End)

class TestHttpResponseParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAnswers_data();
    void readsAnswers();
};

// A row gives the bytes, whether the server then closes, and what the parser must report after
// that. An answer still in State::Body is never reusable, since its remaining bytes are yet to
// come.
void TestHttpResponseParser::readsAnswers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<End>("end");
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("reusable");

    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";

    // Framing.
    QTest::newRow("Content-Length") << ok + "Content-Length: 5\r\n\r\nhello" << End::Open
                                    << State::Complete << 200 << QByteArray("hello") << true;
    // Body bytes are handed out as they arrive: five of nine are already there while the state is
    // still Body.
    QTest::newRow("Content-Length, body still coming")
        << ok + "Content-Length: 9\r\n\r\nhello" << End::Open << State::Body << 200
        << QByteArray("hello") << false;
    QTest::newRow("Content-Length 0")
        << ok + "Content-Length: 0\r\n\r\n"
        << End::Open << State::Complete << 200 << QByteArray() << true;
    // The size 6 covers " world" with its blank. The extension after the semicolon is ignored, and
    // the trailer field after the last chunk is read but does not show up in the body.
    QTest::newRow("chunked, extension and trailer")
        << chunked + "5\r\nhello\r\n6;name=value\r\n world\r\n0\r\nX-Sum: 1\r\n\r\n"
        << End::Open << State::Complete << 200 << QByteArray("hello world") << true;
    // A is hexadecimal for the ten digits that follow.
    QTest::newRow("chunked, upper-case size and coding name")
        << ok + "Transfer-Encoding: Chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n"
        << End::Open << State::Complete << 200 << QByteArray("0123456789") << true;
    // Were the length to count, the parser would still be waiting for 100 bytes and not be
    // complete.
    QTest::newRow("chunked wins over Content-Length")
        << ok + "Content-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"
        << End::Open << State::Complete << 200 << QByteArray("ok") << true;
    // The data is whole, but without the chunk of size 0 the parser cannot know that it is the
    // last.
    QTest::newRow("chunked, last chunk still coming")
        << chunked + "2\r\nok\r\n"
        << End::Open << State::Body << 200 << QByteArray("ok") << false;
    // Chunked is not the last coding here, so chunk sizes cannot mark the end. The bytes pass
    // undecoded, and the close completes them.
    QTest::newRow("gzip coding last: until close")
        << ok + "Transfer-Encoding: chunked, gzip\r\n\r\nraw" << End::Closed << State::Complete
        << 200 << QByteArray("raw") << false;
    QTest::newRow("until close") << ok + "\r\nall of it" << End::Closed << State::Complete << 200
                                 << QByteArray("all of it") << false;
    // The same framing as the row before, but without the close there is no sign that the body has
    // ended.
    QTest::newRow("until close, still open")
        << ok + "\r\nall of" << End::Open << State::Body << 200 << QByteArray("all of") << false;
    // Complete at the end of the head although no length is given. Read by the general rule, it
    // would wait for the close.
    QTest::newRow("204 has no body") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << End::Open
                                     << State::Complete << 204 << QByteArray() << true;
    QTest::newRow("404 with a body")
        << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope") << End::Open
        << State::Complete << 404 << QByteArray("nope") << true;

    // Versions, connection options and interim answers.
    QTest::newRow("HTTP/1.0 with a length")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok") << End::Open
        << State::Complete << 200 << QByteArray("ok") << false;
    // HTTP/1.0 closes by default, so the connection is reusable here because the answer asks for
    // it. The option counts in any letter case.
    QTest::newRow("HTTP/1.0 keep-alive")
        << QByteArray("HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 2\r\n\r\nok")
        << End::Open << State::Complete << 200 << QByteArray("ok") << true;
    QTest::newRow("HTTP/1.0 until close") << QByteArray("HTTP/1.0 200 OK\r\n\r\nold") << End::Closed
                                          << State::Complete << 200 << QByteArray("old") << false;
    QTest::newRow("Connection: close")
        << ok + "Connection: close\r\nContent-Length: 2\r\n\r\nok" << End::Open << State::Complete
        << 200 << QByteArray("ok") << false;
    QTest::newRow("field names in any case")
        << ok + "cOnTeNt-LeNgTh: 2\r\nCONNECTION: CLOSE\r\n\r\nok" << End::Open << State::Complete
        << 200 << QByteArray("ok") << false;
    QTest::newRow("no reason phrase")
        << QByteArray("HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok") << End::Open << State::Complete
        << 200 << QByteArray("ok") << true;
    QTest::newRow("bare LF line ends")
        << QByteArray("HTTP/1.1 200 OK\nContent-Length: 2\n\nok") << End::Open << State::Complete
        << 200 << QByteArray("ok") << true;
    // A line that starts with a blank continues the field before it, so the length is 2.
    QTest::newRow("folded field") << ok + "Content-Length:\r\n  2\r\n\r\nok" << End::Open
                                  << State::Complete << 200 << QByteArray("ok") << true;
    // Repeats are accepted as long as all values agree, within one field or across several.
    // Differing values fail, in a row further down.
    QTest::newRow("equal lengths repeated")
        << ok + "Content-Length: 2, 2\r\nContent-Length: 2\r\n\r\nok" << End::Open
        << State::Complete << 200 << QByteArray("ok") << true;
    // Interim answers have no body and are dropped whole, so the status reported is that of the
    // final answer.
    QTest::newRow("100 and 103 skipped")
        << QByteArray(
               "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n") +
               ok + "Content-Length: 2\r\n\r\nok"
        << End::Open << State::Complete << 200 << QByteArray("ok") << true;
    // The body stops at its two bytes. What follows answers no request, so the connection must not
    // carry another one.
    QTest::newRow("bytes after the answer")
        << ok + "Content-Length: 2\r\n\r\nokHTTP/1.1" << End::Open << State::Complete << 200
        << QByteArray("ok") << false;
    // The limit itself is still allowed; one byte more fails below.
    QTest::newRow("head of the largest size") << head(HttpResponseParser::MaxHeadSize) << End::Open
                                              << State::Complete << 200 << QByteArray() << true;

    // Answers that cannot be trusted.
    const auto failed = [](const char* name, const QByteArray& bytes, End end = End::Open) {
        QTest::newRow(name) << bytes << end << State::Failed << 0 << QByteArray() << false;
    };
    failed("not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n");
    failed("HTTP/2", "HTTP/2 200\r\n\r\n");
    failed("status of two digits", "HTTP/1.1 20 OK\r\n\r\n");
    // Three digits are not enough: the value itself must reach 100.
    failed("status below 100", "HTTP/1.1 099 Odd\r\n\r\n");
    // Unlike 100 and 103 this one is not skipped, because what follows it would no longer be
    // HTTP/1.1.
    failed("101 switching protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n");
    failed("field without a colon", ok + "Content-Length 2\r\n\r\nok");
    failed("blank before the colon", ok + "Content-Length : 2\r\n\r\nok");
    failed("fold without a field", ok + " folded\r\n\r\n");
    failed("length not a number", ok + "Content-Length: 2x\r\n\r\nok");
    failed("length with a sign", ok + "Content-Length: +2\r\n\r\nok");
    failed("conflicting lengths", ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nok");
    // The number still fits a signed 64-bit integer, so catching overflow alone would let it pass:
    // the parser needs a lower bound of its own.
    failed("length beyond any file", ok + "Content-Length: 9999999999999999\r\n\r\n");
    failed("head too large", head(HttpResponseParser::MaxHeadSize + 1));
    // No empty line ever comes, so the size limit has to end this, or the parser would go on
    // collecting.
    failed("head that never ends",
           ok + "X-Pad: " + QByteArray(HttpResponseParser::MaxHeadSize, 'a'));
    failed("head cut short", ok + "Content-Len", End::Closed);
    failed("nothing at all", {}, End::Closed);
    failed("chunk size not hexadecimal", chunked + "zz\r\nhello\r\n0\r\n\r\n");
    failed("chunk size empty", chunked + "\r\nhello\r\n0\r\n\r\n");
    // Conversions in the manner of strtoul() accept this prefix in base 16, so the digits have to
    // be checked one by one or the prefix ruled out.
    failed("chunk size with 0x", chunked + "0x5\r\nhello\r\n0\r\n\r\n");
    // Sixteen zeros after the 1 make 2 to the power of 64, one more than an unsigned 64-bit
    // integer holds.
    failed("chunk size too large", chunked + "10000000000000000\r\n");
    // After "ok" the line end is due, but "ay" follows.
    failed("chunk longer than its size", chunked + "2\r\nokay\r\n0\r\n\r\n");
    failed("stray byte after a chunk", chunked + "2\r\nok!\n0\r\n\r\n");
    failed("chunked cut short", chunked + "5\r\nhel", End::Closed);
    // Complete framing by length turns an early close into a failure, where a body that runs until
    // the close would be complete.
    failed("body shorter than its length", ok + "Content-Length: 10\r\n\r\nhello", End::Closed);
}

// Each answer is read as it came, a byte at a time, and in pieces that hold several lines: where
// the reads split an answer must not change what is read.
void TestHttpResponseParser::readsAnswers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(End, end);
    QFETCH(State, state);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, reusable);

    // Piece sizes are the whole answer, 1 byte and 7 bytes. The lower bound of 1 keeps the step
    // above zero for the row without bytes.
    for (const qsizetype piece : {qMax<qsizetype>(bytes.size(), 1), qsizetype(1), qsizetype(7)}) {
        // A new parser for each piece size, as its state runs on from one feed() to the next.
        HttpResponseParser parser;
        QByteArray received;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            received += parser.feed(bytes.mid(at, piece));
        if (end == End::Closed)
            parser.endOfStream();

        QCOMPARE(parser.state(), state);
        QCOMPARE(parser.connectionReusable(), reusable);
        // Bytes that turn out not to be HTTP count as a start too. The one row without bytes
        // expects false.
        QCOMPARE(parser.hasStarted(), !bytes.isEmpty());
        // A failed answer may have handed out part of its body before the bad byte was met, so its
        // body is not compared.
        if (state != State::Failed) {
            QCOMPARE(parser.status(), status);
            QCOMPARE(received, body);
        }
    }
}

// The parser is fed by hand and needs no event loop, so no application object is made.
QTEST_APPLESS_MAIN(TestHttpResponseParser)
#include "tst_http_response_parser.moc"
