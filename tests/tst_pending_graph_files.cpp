// SPDX-License-Identifier: MIT
#include "FilesHere.h"
#include "PendingGraphFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns a file that is written but not committed: QSaveFile puts the content under its final
// name only on commit(), and drops it if destroyed before. Null means that opening or writing
// failed.
std::unique_ptr<QSaveFile> writtenFile(const QString& name)
{
    auto file = std::make_unique<QSaveFile>(name);
    if (!file->open(QIODevice::WriteOnly) || file->write("GIF89a " + name.toUtf8()) < 0)
        return nullptr;
    return file;
}

} // namespace

class TestPendingGraphFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commitsInOrderUpToTheFirstFailure_data();
    void commitsInOrderUpToTheFirstFailure();
    void dropsWhatIsNeverCommitted();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPendingGraphFiles::init()
{
    // Runs before every row, so the directories 0, 1 and 2 can be made anew each time.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestPendingGraphFiles::cleanup()
{
    // Leaves the directory before deleting it, since some platforms refuse to remove the current
    // one.
    QDir::setCurrent(QDir::tempPath());
    m_dir.reset();
}

void TestPendingGraphFiles::commitsInOrderUpToTheFirstFailure_data()
{
    // Three files in directories 0, 1 and 2; the directory of one of them goes before the commit.
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("committed");
    QTest::newRow("none removed") << -1 << 3;
    QTest::newRow("first removed") << 0 << 0;
    // File 0 is committed, file 1 fails, and file 2 must stay uncommitted although its directory
    // still exists.
    QTest::newRow("second removed") << 1 << 1;
    QTest::newRow("last removed") << 2 << 2;
}

void TestPendingGraphFiles::commitsInOrderUpToTheFirstFailure()
{
    QFETCH(int, removed);
    QFETCH(int, committed);
    PendingGraphFiles pending;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(QDir().mkdir(QString::number(i)));
        auto file = writtenFile(QStringLiteral("%1/g.gif").arg(i));
        QVERIFY(file);
        pending.add(std::move(file));
    }
    // Nothing may show under a final name before the commit.
    QCOMPARE(filesHere(), QStringList());
    if (removed >= 0)
        QVERIFY(QDir(QString::number(removed)).removeRecursively());

    QCOMPARE(pending.commit(), std::size_t(committed));

    // The list is emptied even when the commit stopped early, so the files left over cannot be
    // committed by a later call.
    QCOMPARE(pending.size(), std::size_t(0));
    QStringList expected;
    for (int i = 0; i < committed; ++i)
        expected.append(QStringLiteral("./%1/g.gif").arg(i));
    QCOMPARE(filesHere(), expected);
}

void TestPendingGraphFiles::dropsWhatIsNeverCommitted()
{
    {
        // The inner scope destroys the list, and with it the file it owns, before the directory is
        // checked.
        PendingGraphFiles pending;
        pending.add(writtenFile(QStringLiteral("g.gif")));
    }
    QCOMPARE(filesHere(), QStringList());
}

QTEST_GUILESS_MAIN(TestPendingGraphFiles)
#include "tst_pending_graph_files.moc"
