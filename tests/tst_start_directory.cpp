// SPDX-License-Identifier: MIT
// The directory the program is started for: entered when it is there; when missing, made on
// Windows (the Start menu's shortcut names a data folder made at the first start) and refused
// elsewhere; refused everywhere when the level above it is missing too, or when it is a file.
#include "StartDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

#ifdef Q_OS_WIN
constexpr bool MakesMissingDirectory = true;
#else
constexpr bool MakesMissingDirectory = false;
#endif

} // namespace

class TestStartDirectory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_startedIn = QDir::currentPath();

private Q_SLOTS:
    void cleanup() { QVERIFY(QDir::setCurrent(m_startedIn)); }

    void enters_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<bool>("entered");
        QTest::newRow("there") << "torre1" << true;
        QTest::newRow("missing") << "nueva" << MakesMissingDirectory;
        QTest::newRow("level above missing") << "falta/nueva" << false;
        QTest::newRow("a file") << "queues.qvx" << false;
    }
    void enters()
    {
        QFETCH(QString, directory);
        QFETCH(bool, entered);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("torre1")));
        QFile file(m_dir.filePath(QStringLiteral("queues.qvx")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString path = m_dir.filePath(directory);

        const std::error_code error = enterStartDirectory(QFile::encodeName(path));

        QCOMPARE(!error, entered);
        QCOMPARE(QFileInfo(path).isDir(), entered);
        const QString expected = entered ? QFileInfo(path).canonicalFilePath() : m_startedIn;
        QCOMPARE(QDir::currentPath(), expected);
        if (!entered)
            QVERIFY(!QString::fromLocal8Bit(error.message()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStartDirectory)
#include "tst_start_directory.moc"
