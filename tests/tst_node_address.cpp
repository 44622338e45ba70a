// SPDX-License-Identifier: MIT
#include "NodeAddress.h"

#include <QTest>

// Checks, by table, two rules for a router's address as text: NodeAddress::isValid judges a
// finished text, and NodeAddress::mayJoin judges one character against the text it would join. Qt
// Test runs each _data slot first and then calls the slot it is named after once per row. The
// joining rule is the looser one: a colon may go into an empty text, although a finished text that
// starts with a colon is refused.
class TestNodeAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isValid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("address") << "192.168.88.1" << true;
        QTest::newRow("address and port") << "10.0.0.1:8375" << true;
        QTest::newRow("lowest port") << "10.0.0.1:1" << true;
        QTest::newRow("highest port") << "10.0.0.1:65535" << true;
        QTest::newRow("five digits, leading zeros") << "10.0.0.1:00080" << true;
        QTest::newRow("longest") << "255.255.255.255:65535" << true;
        // Like the longest address with a port above, this has exactly 21 characters; the limit is
        // on the characters, not on the number of address parts.
        QTest::newRow("21 without a port") << "192.168.100.200.1.2.3" << true;
        // As the window lets them be typed; the router's address is not checked further.
        QTest::newRow("dots only") << "..." << true;
        QTest::newRow("one digit") << "1" << true;

        QTest::newRow("empty") << "" << false;
        QTest::newRow("port 0") << "10.0.0.1:0" << false;
        QTest::newRow("port 00000") << "10.0.0.1:00000" << false;
        QTest::newRow("port 65536") << "10.0.0.1:65536" << false;
        QTest::newRow("port 99999") << "10.0.0.1:99999" << false;
        // The value would be 80 and the text has only 15 characters, so the sixth digit alone
        // makes it fail.
        QTest::newRow("six digits") << "10.0.0.1:000080" << false;
        QTest::newRow("colon without a port") << "10.0.0.1:" << false;
        QTest::newRow("port without an address") << ":8375" << false;
        QTest::newRow("two colons") << "10.0.0.1::80" << false;
        QTest::newRow("two ports") << "10.0.0.1:80:81" << false;
        QTest::newRow("dot in the port") << "10.0.0.1:80.5" << false;
        QTest::newRow("sign in the port") << "10.0.0.1:+80" << false;
        QTest::newRow("blank before the port") << "10.0.0.1: 80" << false;
        // These fullwidth digits satisfy QChar::isDigit, so accepting whatever Qt calls a digit
        // would let them through.
        QTest::newRow("wide digits in the port") << "10.0.0.1:\uff18\uff10" << false;
        QTest::newRow("one over the longest") << "255.255.255.2555:65535" << false;
        QTest::newRow("22 without a port") << "1234567890.1234567890." << false;
        QTest::newRow("host name") << "router.lan" << false;
        QTest::newRow("host name and port") << "router.lan:8375" << false;
        QTest::newRow("IPv6") << "[::1]:8375" << false;
        QTest::newRow("scheme") << "http://10.0.0.1:8375" << false;
        QTest::newRow("path") << "10.0.0.1:8375/" << false;
    }
    void isValid()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(NodeAddress::isValid(text), valid);
    }

    void mayJoin_data()
    {
        QTest::addColumn<QChar>("c");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("joins");
        QTest::newRow("digit") << QChar('7') << "10.0.0.1:8" << true;
        QTest::newRow("dot") << QChar('.') << "10" << true;
        QTest::newRow("first colon") << QChar(':') << "10.0.0.1" << true;
        QTest::newRow("colon into nothing") << QChar(':') << "" << true;
        QTest::newRow("second colon") << QChar(':') << "10.0.0.1:80" << false;
        // No position is passed to mayJoin, so a colon anywhere in the text rules out another.
        QTest::newRow("second colon before the first") << QChar(':') << ":80" << false;
        QTest::newRow("letter") << QChar('a') << "" << false;
        // In ASCII the semicolon follows the colon, and the slash lies between the dot and 0:
        // neighbours that a range check one character too wide would let in.
        QTest::newRow("semicolon, after the colon") << QChar(';') << "" << false;
        QTest::newRow("slash") << QChar('/') << "" << false;
        QTest::newRow("wide digit") << QChar(0xff11) << "" << false;
        QTest::newRow("wide colon") << QChar(0xff1a) << "" << false;
    }
    void mayJoin()
    {
        QFETCH(QChar, c);
        QFETCH(QString, text);
        QFETCH(bool, joins);
        QCOMPARE(NodeAddress::mayJoin(c, text), joins);
    }
};

QTEST_APPLESS_MAIN(TestNodeAddress)
#include "tst_node_address.moc"
