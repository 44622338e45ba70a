// SPDX-License-Identifier: MIT
#include "IoError.h"

#include <QTest>
#include <cerrno>

// Checks IoError's two static mappings against data tables: message() from a code to a text, and
// windowsCode() from an errno and a directory flag to a code. A last test chains the two, feeding
// windowsCode()'s result into message(). No state is shared, so the tests can run in any order.
class TestIoError : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void message_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("2") << 2 << "File not found";
        QTest::newRow("3") << 3 << "Invalid filename";
        QTest::newRow("4") << 4 << "Too many open files";
        QTest::newRow("5") << 5 << "File access denied";
        QTest::newRow("100") << 100 << "Read beyond end of file";
        QTest::newRow("101") << 101 << "Disk full";
        QTest::newRow("106") << 106 << "Invalid numeric input";
        // From here on the codes have no text of their own and fall back to "I/O error " and the
        // number; 0 and -1 take the same way.
        QTest::newRow("145 not empty") << 145 << "I/O error 145";
        QTest::newRow("267 not a directory") << 267 << "I/O error 267";
        QTest::newRow("1") << 1 << "I/O error 1";
        QTest::newRow("6") << 6 << "I/O error 6";
        QTest::newRow("0") << 0 << "I/O error 0";
        QTest::newRow("negative") << -1 << "I/O error -1";
    }
    void message()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QCOMPARE(IoError::message(code), message);
    }

    // ENOENT and ENOTDIR are the only rows tried with both flag values, as the flag changes their
    // result: ENOENT gives 2 with true and 3 with false.
    void windowsCode_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("parentIsDirectory");
        QTest::addColumn<int>("code");
        QTest::newRow("name missing") << ENOENT << true << 2;
        QTest::newRow("path missing") << ENOENT << false << 3;
        QTest::newRow("name is a file") << ENOTDIR << true << 267;
        QTest::newRow("a level above is a file") << ENOTDIR << false << 3;
        QTest::newRow("access") << EACCES << true << 5;
        QTest::newRow("permission") << EPERM << true << 5;
        QTest::newRow("not empty") << ENOTEMPTY << true << 145;
        // POSIX lets a system report a directory that isn't empty with either errno, so both must
        // give 145.
        QTest::newRow("not empty, the other way") << EEXIST << true << 145;
        QTest::newRow("process files") << EMFILE << true << 4;
        QTest::newRow("system files") << ENFILE << true << 4;
        QTest::newRow("read-only file system") << EROFS << true << 19;
        QTest::newRow("busy") << EBUSY << true << 32;
        QTest::newRow("name too long") << ENAMETOOLONG << true << 206;
        QTest::newRow("memory") << ENOMEM << true << 8;
        QTest::newRow("device") << EIO << true << 1117;
        // No counterpart: the platform's own number.
        QTest::newRow("loop") << ELOOP << true << ELOOP;
        QTest::newRow("invalid") << EINVAL << true << EINVAL;
    }
    void windowsCode()
    {
        QFETCH(int, error);
        QFETCH(bool, parentIsDirectory);
        QFETCH(int, code);
        QCOMPARE(IoError::windowsCode(error, parentIsDirectory), code);
    }

    // An errno passed through keeps reading as a number, never as one of the named messages.
    void passedThroughCodesReadAsNumbers()
    {
        for (int error : {ELOOP, EINVAL, EFAULT}) {
            const int code = IoError::windowsCode(error, true);
            // The expected text comes from the errno, not from code: a translation by
            // windowsCode() or a named text from message() would each fail here.
            QCOMPARE(IoError::message(code), QStringLiteral("I/O error %1").arg(error));
        }
    }
};

QTEST_APPLESS_MAIN(TestIoError)
#include "tst_io_error.moc"
