// SPDX-License-Identifier: MIT
#include "CatalogueFile.h"
#include "QueueListModel.h"
#include "TestFiles.h"
#include "WithoutAccessOverride.h"
#include "WorkDirectory.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace CatalogueFile;

// Checks reading, writing and backing up a binary catalogue of queue entries. The small builders
// below assemble the expected file bytes on their own, so the writer is compared with a second
// description of the format and the reader can be fed damaged files. Tests work on a shared path
// in a temporary directory that is emptied before a test or data row runs, so each one first puts
// in place what it needs. Failures are provoked with real system limits: a file size limit,
// permission bits, or a directory where the file should be. The toString overloads let a failed
// comparison print entries and statuses.
char* toString(const QueueEntry& entry)
{
    // QTest::toString returns an array made with new[], which the unique_ptr frees. Cutting at 40
    // bytes keeps a 65535-byte caption from flooding the log, so two values that differ later look
    // alike in the message.
    const auto pretty = [](const QByteArray& bytes) {
        const std::unique_ptr<char[]> text(QTest::toString(bytes.left(40)));
        return QByteArray(text.get());
    };
    QByteArray text = "{" + pretty(entry.caption) + ", " + QByteArray::number(entry.imageIndex);
    for (const QByteArray& subItem : entry.subItems)
        text += ", " + pretty(subItem);
    // Qt Test releases the returned text with delete[], so it has to come from qstrdup, which
    // allocates with new[].
    return qstrdup(text + "}");
}

namespace CatalogueFile {
// Declared in the enum's own namespace so that argument-dependent lookup finds it from inside
// QCOMPARE.
char* toString(ReadStatus status)
{
    // The status value is the index into this list, so a status added or moved in ReadStatus needs
    // the same change here; one past the end would read outside the array.
    static constexpr const char* Names[] = {"Loaded",  "Missing",    "NotCatalogue",
                                            "Damaged", "ExtraBytes", "OpenFailed"};
    return qstrdup(Names[int(status)]);
}
} // namespace CatalogueFile

namespace {

// With the defaults, entry("lan1") has image index 0 and no sub-items.
QueueEntry entry(const QByteArray& caption, qint32 imageIndex = 0, QList<QByteArray> subItems = {})
{
    return QueueEntry{caption, imageIndex, std::move(subItems)};
}

// Low byte first whatever the host's byte order: 300 becomes 2C 01.
QByteArray le16(quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 2);
}

// Negative values go out in two's complement: -1 becomes FF FF FF FF.
QByteArray le32(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// The bytes of one entry: 8 fixed bytes, the caption, then 2 bytes plus the text for each
// sub-item. entry("lan1", 0, {"s"}) takes 8 + 4 + 3 = 15. Lengths are cast to 16 bits, so 65536
// would wrap to 0: use it for entries that fit the format.
QByteArray record(const QueueEntry& e)
{
    // The sub-item count comes ahead of the image index and caption, although the sub-items
    // themselves follow the caption.
    QByteArray out = le16(quint16(e.subItems.size())) + le32(e.imageIndex) +
                     le16(quint16(e.caption.size())) + e.caption;
    for (const QByteArray& subItem : e.subItems)
        out += le16(quint16(subItem.size())) + subItem;
    return out;
}

// A whole file: 3 signature bytes, a 16-bit entry count, then the records in list order. An empty
// list gives 5 bytes.
QByteArray fileOf(const QList<QueueEntry>& entries)
{
    QByteArray out = "QVX" + le16(quint16(entries.size()));
    for (const QueueEntry& e : entries)
        out += record(e);
    return out;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed check here is recorded as a test failure but returns from this helper alone; the
// calling test runs on.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives the path in the form the error messages quote: absolute, with the platform's separators.
QString nativeAbsolute(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The system's description after "<action> \"<full path>\". ", checked for the error box's form.
void verifyFileError(const QString& error, const QString& action, const QString& path)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside the path would not be
    // replaced in turn.
    const QString prefix = QStringLiteral("%1 \"%2\". ").arg(action, nativeAbsolute(path));
    QVERIFY2(error.startsWith(prefix), qPrintable(error));
    const QString description = error.mid(prefix.size());
    // Must precede the next check, since back() may not be called on an empty string; a failed
    // QVERIFY2 returns before reaching it.
    QVERIFY2(!description.isEmpty(), qPrintable(error));
    QVERIFY2(!description.back().isSpace() && description.back() != QLatin1Char('.'),
             qPrintable(error));
}

// One entry list with the awkward cases together: a repeated caption, an empty caption, an empty
// sub-item, a 300-byte sub-item whose length needs both bytes, both ends of the qint32 range, and
// a caption with FF, a byte that never occurs in UTF-8. The smallest qint32 is written as a
// subtraction because 2147483648 does not fit an int.
QList<QueueEntry> mixedEntries()
{
    return {entry("lan1"),
            entry("wifi", 7, {"a", "", "ccc"}),
            entry("", -1),
            entry("lan1", 0, {"dup"}),
            entry("oficina-2", 2147483647, {QByteArray(300, 'x')}),
            entry("\xc3\xb1u\xff", -2147483647 - 1)};
}

#ifdef Q_OS_UNIX
// Makes every write past maxBytes of a regular file fail with EFBIG (root included), as a full
// disk would, for as long as it lives.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, not for one file, so keep the object's scope to the
    // call under test.
    explicit FileSizeLimit(rlim_t maxBytes)
    {
        // By default SIGXFSZ ends the process; with the signal ignored, the write returns an error
        // that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without privileges.
        limited.rlim_cur = maxBytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    // Tests check this first: if the limit could not be set, the large write would succeed and the
    // test would prove nothing.
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    bool m_active = false;
};
#endif

} // namespace

// Qt Test runs the private slots as tests, apart from init(), which runs ahead of each test and
// data row, and the _data slots, which supply the rows for the slot whose name they extend.
class TestCatalogueFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void writesExactBytes_data();
    void writesExactBytes();
    void roundTrip_data();
    void roundTrip();
    void subItemsStayWithTheirEntryAfterSorting();

    void rejects_data();
    void rejects();
    void cutAtEveryByteKeepsWholeEntriesOnly();
    void runsPastTheEnd_data();
    void runsPastTheEnd();
    void bytesAfterTheLastRecord();
    void vastFileIsReadWithoutReservingItsSize();
    void unreadableFileGivesOpenError_data();
    void unreadableFileGivesOpenError();

    void writeOverDirectoryFailsAndLeavesIt();
    void writerRefusesWhatDoesNotFit_data();
    void writerRefusesWhatDoesNotFit();
    void writeLeavesNoTemporaries();
    void failedWriteKeepsOldFile();

    void backupOfMissingFileIsNothingToDo();
    void backupNeverOverwrites();
    void uncopyableFileMovesAside();
    void backupNameTakenMeanwhileTriesTheNext();
    void unreadableFileMovesAsideNeverOverAnother();
    void unreadableFileThatCannotMoveNamesTheCause();

private:
    // Everything in the directory, hidden names included, so left-over temporaries show.
    QStringList listing() const;

    QTemporaryDir m_dir; // emptied for each test
    // Built from m_dir, so it has to stay declared after it: members are initialised in
    // declaration order.
    const QString Path = WorkDirectory(m_dir.path()).catalogueFile();
};

void TestCatalogueFile::init()
{
    QVERIFY(m_dir.isValid());
    // This removes the directory itself as well as its contents, so it is created again under the
    // same name and Path stays valid.
    QVERIFY(QDir(m_dir.path()).removeRecursively());
    QVERIFY(QDir().mkpath(m_dir.path()));
}

// Returns full paths, so a result can be compared directly with Path and names derived from it.
QStringList TestCatalogueFile::listing() const
{
    QStringList paths;
    for (const QString& name : namesIn(m_dir.path()))
        paths.append(m_dir.filePath(name));
    return paths;
}

// The bytes are spelled out by hand rather than built with fileOf(), which pins the format
// independently of the helpers. fromHex skips the spaces that separate the fields.
void TestCatalogueFile::writesExactBytes_data()
{
    QTest::addColumn<QList<QueueEntry>>("entries");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("lan1, wifi") << QList<QueueEntry>{entry("lan1"), entry("wifi")}
                                << QByteArray::fromHex("515658 0200"
                                                       "0000 00000000 0400 6C616E31"
                                                       "0000 00000000 0400 77696669");
    QTest::newRow("empty list") << QList<QueueEntry>{} << QByteArray::fromHex("5156580000");
    // After the signature: one entry, two sub-items, image index -1, a 1-byte caption "q", the
    // 2-byte sub-item "ab" and an empty one. The differing values would expose swapped fields.
    QTest::newRow("fields in order")
        << QList<QueueEntry>{entry("q", -1, {"ab", ""})}
        << QByteArray::fromHex("515658 0100 0200 FFFFFFFF 0100 71 0200 6162 0000");
}

// The file is compared byte for byte before it is read back, because a writer and reader that
// shared a mistake would still agree with each other.
void TestCatalogueFile::writesExactBytes()
{
    QFETCH(QList<QueueEntry>, entries);
    QFETCH(QByteArray, bytes);

    QString error;
    QVERIFY2(write(Path, entries, &error), qPrintable(error));
    QCOMPARE(readFile(Path), bytes);

    const ReadResult result = read(Path);
    QCOMPARE(result.status, ReadStatus::Loaded);
    QCOMPARE(result.entries.toList(), entries);
    QVERIFY(result.error.isEmpty());
}

// The rows reach the format's upper bounds: 65535 is the largest count or length that 16 bits
// hold.
void TestCatalogueFile::roundTrip_data()
{
    QTest::addColumn<QList<QueueEntry>>("entries");

    QTest::newRow("image indexes -1 and 7") << QList<QueueEntry>{entry("a", -1), entry("b", 7)};
    QTest::newRow("duplicate captions")
        << QList<QueueEntry>{entry("lan", 0, {"first"}), entry("lan", 0, {"second"})};
    QTest::newRow("empty captions") << QList<QueueEntry>{entry(""), entry("x"), entry("", 3)};
    QTest::newRow("mixed") << mixedEntries();
    QTest::newRow("65535-byte caption") << QList<QueueEntry>{entry(QByteArray(65535, 'q'))};
    QTest::newRow("65535-byte sub-item")
        << QList<QueueEntry>{entry("a", 0, {QByteArray(65535, 's'), "t"})};
    QList<QByteArray> manySubItems;
    for (int i = 0; i < 65535; ++i)
        manySubItems.append(QByteArray::number(i));
    // The entry after the long one shows that the reader ends up exactly at the next record.
    QTest::newRow("65535 sub-items") << QList<QueueEntry>{entry("a", 1, manySubItems), entry("b")};
    // Records that the reader's blocks cut through, in their sub-items too.
    QList<QueueEntry> acrossBlocks;
    // Entry i gets i % 4 sub-items of i % 50 bytes, so entry 7 has three of 7 bytes. The uneven
    // record sizes move the block boundaries to different places within the records.
    for (int i = 0; i < 3000; ++i)
        acrossBlocks.append(entry("queue-" + QByteArray::number(i), i,
                                  QList<QByteArray>(i % 4, QByteArray(i % 50, 's'))));
    QTest::newRow("sub-items across blocks") << acrossBlocks;
    QList<QueueEntry> manyEntries;
    for (int i = 0; i < 65535; ++i)
        manyEntries.append(entry(QByteArray::number(i, 36), i % 5 - 2));
    QTest::newRow("65535 entries") << manyEntries;
}

void TestCatalogueFile::roundTrip()
{
    QFETCH(QList<QueueEntry>, entries);

    QString error;
    QVERIFY2(write(Path, entries, &error), qPrintable(error));
    QCOMPARE(readFile(Path), fileOf(entries));
    const ReadResult result = read(Path);
    QCOMPARE(result.status, ReadStatus::Loaded);
    QCOMPARE(result.entries.toList(), entries);
}

// A load sorts the list; each entry's image index and sub-items must travel with it, and the
// next save must write them back on that same entry.
void TestCatalogueFile::subItemsStayWithTheirEntryAfterSorting()
{
    // Sorting depends on the default locale, so it is fixed here to keep the expected order the
    // same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    writeFile(Path, fileOf({entry("zeta", 1, {"z1", "z2"}), entry("alpha", 2, {"a1"}),
                            entry("mid", 3, {}), entry("", 4, {"e"})}));

    QueueListModel model;
    ReadResult result = read(Path);
    QCOMPARE(result.status, ReadStatus::Loaded);
    model.replaceAll(std::move(result.entries));
    // Image indexes 1 to 4 mark the original file positions, which makes an index or sub-item left
    // behind by the sort visible. The empty caption goes last rather than first.
    const QList<QueueEntry> sorted{entry("alpha", 2, {"a1"}), entry("mid", 3, {}),
                                   entry("zeta", 1, {"z1", "z2"}), entry("", 4, {"e"})};
    QCOMPARE(model.entries().toList(), sorted);

    QVERIFY(write(Path, model.entries(), nullptr));
    QCOMPARE(readFile(Path), fileOf(sorted));
    QCOMPARE(read(Path).entries.toList(), sorted);
    QLocale::setDefault(QLocale::c());
}

// An optional without a value means that no file is created, which differs from a file of 0 bytes:
// the first is Missing, the second NotCatalogue.
void TestCatalogueFile::rejects_data()
{
    QTest::addColumn<std::optional<QByteArray>>("bytes");
    QTest::addColumn<ReadStatus>("status");

    QTest::newRow("missing") << std::optional<QByteArray>{} << ReadStatus::Missing;
    QTest::newRow("0 bytes") << std::optional<QByteArray>("") << ReadStatus::NotCatalogue;
    QTest::newRow("1 byte") << std::optional<QByteArray>("Q") << ReadStatus::NotCatalogue;
    QTest::newRow("2 bytes") << std::optional<QByteArray>("QV") << ReadStatus::NotCatalogue;
    QTest::newRow("lower case qvx")
        << std::optional<QByteArray>(QByteArray::fromHex("7176780000")) << ReadStatus::NotCatalogue;
    QTest::newRow("Qvx") << std::optional<QByteArray>(QByteArray::fromHex("5176780000"))
                         << ReadStatus::NotCatalogue;
    // From the third byte on, the signature is complete, so a count that is absent or half there
    // makes the file Damaged instead of NotCatalogue.
    QTest::newRow("signature only") << std::optional<QByteArray>("QVX") << ReadStatus::Damaged;
    QTest::newRow("half a count") << std::optional<QByteArray>("QVX\x01") << ReadStatus::Damaged;
}

void TestCatalogueFile::rejects()
{
    QFETCH(std::optional<QByteArray>, bytes);
    QFETCH(ReadStatus, status);

    if (bytes)
        writeFile(Path, *bytes);
    const ReadResult result = read(Path);
    QCOMPARE(result.status, status);
    QVERIFY(result.entries.isEmpty());
    QVERIFY(result.error.isEmpty());
    // Reading must leave a rejected file as it was.
    if (bytes)
        QCOMPARE(readFile(Path), *bytes);
}

void TestCatalogueFile::cutAtEveryByteKeepsWholeEntriesOnly()
{
    const QList<QueueEntry> entries = mixedEntries();
    const QByteArray whole = fileOf(entries);
    // ends[k]: the file size at which entry k is complete.
    QList<qsizetype> ends;
    // Starts after the 5 header bytes. The first record, "lan1", takes 12, so ends[0] is 17; the
    // second takes 22, so ends[1] is 39.
    qsizetype end = 5;
    for (const QueueEntry& e : entries)
        ends.append(end += record(e).size());
    // Guards the table itself: the sizes must add up to the whole file before the cuts are judged
    // by it.
    QCOMPARE(end, whole.size());

    for (qsizetype size = 0; size < whole.size(); ++size) {
        writeFile(Path, whole.left(size));
        const ReadResult result = read(Path);
        const QByteArray where = "cut at " + QByteArray::number(size);
        const char* at = where.constData();
        // Fewer than 3 bytes cannot hold the signature, so the file is not recognised at all.
        if (size < 3) {
            QVERIFY2(result.status == ReadStatus::NotCatalogue, at);
            QVERIFY2(result.entries.isEmpty(), at);
            continue;
        }
        QVERIFY2(result.status == ReadStatus::Damaged, at);
        // Counts the records that fit within the cut: at 16 bytes none, at 17 one. The file is
        // still Damaged at 17, because its header promises six entries.
        const qsizetype complete =
            std::count_if(ends.cbegin(), ends.cend(), [size](qsizetype e) { return e <= size; });
        QVERIFY2(result.entries.toList() == entries.first(complete), at);
    }
}

// Here the counts and lengths claim more than the file holds. Entries completed before that point
// are kept; the one being read is dropped whole.
void TestCatalogueFile::runsPastTheEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QueueEntry>>("kept");

    const QueueEntry lan = entry("lan1", 0, {"s"});
    QTest::newRow("count 65535, one entry")
        << QByteArray("QVX" + le16(65535) + record(lan)) << QList<QueueEntry>{lan};
    QTest::newRow("count 3, two entries")
        << QByteArray("QVX" + le16(3) + record(lan) + record(entry("b")))
        << QList<QueueEntry>{lan, entry("b")};
    QTest::newRow("caption length 65535, 4 bytes")
        << QByteArray("QVX" + le16(2) + record(lan) + le16(0) + le32(0) + le16(65535) + "wifi")
        << QList<QueueEntry>{lan};
    // The caption "w" and its first sub-item are readable, yet the entry is dropped because its
    // other 65534 sub-items are not there.
    QTest::newRow("sub-item count 65535, one sub-item")
        << QByteArray("QVX" + le16(2) + record(lan) + le16(65535) + le32(0) + le16(1) + "w" +
                      le16(1) + "s")
        << QList<QueueEntry>{lan};
    QTest::newRow("sub-item length 65535, 2 bytes")
        << QByteArray("QVX" + le16(1) + le16(1) + le32(0) + le16(1) + "w" + le16(65535) + "ss")
        << QList<QueueEntry>{};
}

void TestCatalogueFile::runsPastTheEnd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QueueEntry>, kept);

    writeFile(Path, bytes);
    const ReadResult result = read(Path);
    QCOMPARE(result.status, ReadStatus::Damaged);
    QCOMPARE(result.entries.toList(), kept);
}

// The count says how many records there are: bytes after them are no damage, but the next
// save would drop them, so the reader tells them apart.
void TestCatalogueFile::bytesAfterTheLastRecord()
{
    const QList<QueueEntry> entries{entry("lan1"), entry("wifi")};
    // The extra bytes form a valid record on purpose: the reader has to stop because of the count,
    // not because it meets something unreadable.
    writeFile(Path, fileOf(entries) + record(entry("beyond the count")));
    const ReadResult result = read(Path);
    QCOMPARE(result.status, ReadStatus::ExtraBytes);
    QCOMPARE(result.entries.toList(), entries);
}

// A terabyte of (sparse) bytes after one record: reading must neither fail to allocate nor read
// further than the records.
void TestCatalogueFile::vastFileIsReadWithoutReservingItsSize()
{
    const QList<QueueEntry> entries{entry("lan1")};
    writeFile(Path, fileOf(entries));
    QFile file(Path);
    // Extends the file to 2^40 bytes. The shift is done in qint64 because a 32-bit int cannot hold
    // the result.
    if (!file.resize(qint64(1) << 40))
        QSKIP("this file system cannot hold a sparse file of a terabyte");
    const ReadResult result = read(Path);
    QCOMPARE(result.status, ReadStatus::ExtraBytes);
    QCOMPARE(result.entries.toList(), entries);
}

void TestCatalogueFile::unreadableFileGivesOpenError_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("directory in its place") << Path;
#ifdef Q_OS_LINUX
    // Opens, then fails on the first read with an I/O error.
    QTest::newRow("read fails") << QStringLiteral("/proc/self/mem");
#endif
}

void TestCatalogueFile::unreadableFileGivesOpenError()
{
    QFETCH(QString, path);

    // Only this row needs its obstacle created; the other path is provided by the system.
    if (path == Path)
        QVERIFY(QDir().mkdir(Path));
    const ReadResult result = read(path);
    QCOMPARE(result.status, ReadStatus::OpenFailed);
    QVERIFY(result.entries.isEmpty());
    // A failure on the first read is reported with the same wording as a failure to open.
    verifyFileError(result.error, QStringLiteral("Cannot open file"), path);
}

void TestCatalogueFile::writeOverDirectoryFailsAndLeavesIt()
{
    QVERIFY(QDir().mkdir(Path));
    // With a file inside, replacing or emptying the directory would show in the checks below.
    put(Path + QStringLiteral("/inside"), "kept");
    const QStringList before = listing();

    QString error;
    QVERIFY(!write(Path, QList<QueueEntry>{entry("lan1")}, &error));
    verifyFileError(error, QStringLiteral("Cannot create file"), Path);
    QCOMPARE(listing(), before);
    QVERIFY(QFileInfo(Path).isDir());
    QCOMPARE(readFile(Path + QStringLiteral("/inside")), QByteArray("kept"));
}

// Each row is one past the limit: cast to 16 bits, 65536 would be stored as 0 and yield a file
// that reads back wrongly. The expected text names the offending quantity and its actual size.
void TestCatalogueFile::writerRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<QList<QueueEntry>>("entries");
    QTest::addColumn<QString>("what");

    QTest::newRow("65536 entries") << QList<QueueEntry>(65536, entry("q"))
                                   << QStringLiteral("la cantidad de elementos (65536)");
    QTest::newRow("65536-byte caption")
        << QList<QueueEntry>{entry("a"), entry(QByteArray(65536, 'c'))}
        << QStringLiteral("el largo de un nombre (65536)");
    QTest::newRow("65536 sub-items") << QList<QueueEntry>{entry("a", 0, QList<QByteArray>(65536))}
                                     << QStringLiteral("la cantidad de subelementos (65536)");
    QTest::newRow("65536-byte sub-item")
        << QList<QueueEntry>{entry("a", 0, {"s", QByteArray(65536, 's')})}
        << QStringLiteral("el largo de un subelemento (65536)");
}

// Refusal is checked twice: encode() on its own, then write(), which must also leave the old file
// and its directory untouched.
void TestCatalogueFile::writerRefusesWhatDoesNotFit()
{
    QFETCH(QList<QueueEntry>, entries);
    QFETCH(QString, what);

    const QByteArray old = fileOf({entry("old")});
    writeFile(Path, old);
    QString error;
    QVERIFY(!encode(entries, &error));
    QVERIFY2(error.contains(what), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("65535")), qPrintable(error));

    // Cleared so that the next check cannot pass on the text left by encode().
    error.clear();
    QVERIFY(!write(Path, entries, &error));
    QVERIFY2(error.contains(what), qPrintable(error));
    QCOMPARE(readFile(Path), old);
    QCOMPARE(listing(), QStringList{Path});
}

void TestCatalogueFile::writeLeavesNoTemporaries()
{
    writeFile(Path, fileOf({entry("old")}));
    // Passing null for the error text is allowed when the caller does not want it.
    QVERIFY(write(Path, mixedEntries(), nullptr));
    QCOMPARE(listing(), QStringList{Path});
    QCOMPARE(readFile(Path), fileOf(mixedEntries()));
}

void TestCatalogueFile::failedWriteKeepsOldFile()
{
#ifdef Q_OS_UNIX
    const QByteArray old = fileOf(mixedEntries());
    writeFile(Path, old);
    // Each record takes 8 + 17 + 2 + 100 = 127 bytes, about 508000 in all, far over the 16384-byte
    // limit. The old file, at 395 bytes, is well under it.
    const QList<QueueEntry> large(4000, entry("a-long-queue-name", 0, {QByteArray(100, 's')}));

    QString error;
    bool written = true;
    {
        // The inner block lifts the limit before the results are checked, so the checks and the
        // test log run under normal conditions.
        FileSizeLimit limit(16 * 1024);
        QVERIFY(limit.active());
        written = write(Path, large, &error);
    }
    QVERIFY(!written);
    verifyFileError(error, QStringLiteral("Cannot create file"), Path);
    QCOMPARE(readFile(Path), old);
    QCOMPARE(listing(), QStringList{Path});
#else
    QSKIP("needs a file size limit");
#endif
}

// Success with nothing created: a first save has no earlier file to protect.
void TestCatalogueFile::backupOfMissingFileIsNothingToDo()
{
    QString error;
    QVERIFY(keepBackup(Path, QDateTime::currentDateTime(), &error));
    QVERIFY(listing().isEmpty());
}

void TestCatalogueFile::backupNeverOverwrites()
{
    // A fixed time makes the backup names predictable; month, day and time are padded with zeros,
    // so 7:05:04 becomes 070504.
    const QDateTime now(QDate(2024, 3, 9), QTime(7, 5, 4));
    const QString stamped = Path + QStringLiteral(".bak-20240309-070504");
    const QList<QByteArray> versions{"first", "second", "third", "fourth"};
    // The order in which names are tried: plain .bak, then the time stamp, then the stamp with -2
    // and -3. The same second is used four times to force the numbered ones.
    const QStringList names{Path + QStringLiteral(".bak"), stamped, stamped + QStringLiteral("-2"),
                            stamped + QStringLiteral("-3")};

    for (int i = 0; i < versions.size(); ++i) {
        writeFile(Path, versions[i]);
        QString error;
        QVERIFY2(keepBackup(Path, now, &error), qPrintable(error));
        QCOMPARE(readFile(Path), versions[i]);
        // Round i leaves the catalogue plus i + 1 backups, so the first round ends with 2 files.
        // The loop below rereads the earlier backups too, to show that none was overwritten.
        QCOMPARE(listing().size(), i + 2);
        for (int j = 0; j <= i; ++j)
            QCOMPARE(readFile(names[j]), versions[j]);
    }
}

// The copy fails part-way (a full disk); the bytes are kept by moving the file itself.
void TestCatalogueFile::uncopyableFileMovesAside()
{
#ifdef Q_OS_UNIX
    // At 64 KiB the file is four times the limit set below, so a copy cannot finish, while a
    // rename writes no file data and is not held back.
    const QByteArray old(64 * 1024, 'q');
    writeFile(Path, old);
    QString error;
    bool kept = false;
    {
        FileSizeLimit limit(16 * 1024);
        QVERIFY(limit.active());
        kept = keepBackup(Path, QDateTime::currentDateTime(), &error);
    }
    QVERIFY2(kept, qPrintable(error));
    // The catalogue's own name is gone and no partial copy is left beside the backup.
    QCOMPARE(listing(), QStringList{Path + QStringLiteral(".bak")});
    QCOMPARE(readFile(Path + QStringLiteral(".bak")), old);
#else
    QSKIP("needs a file size limit");
#endif
}

// Another program takes the chosen name between the check and the rename: its file stays, and
// the catalogue moves to the next free name.
void TestCatalogueFile::backupNameTakenMeanwhileTriesTheNext()
{
#ifdef Q_OS_UNIX
    const QByteArray old(64 * 1024, 'q');
    writeFile(Path, old);
    bool raced = false;
    // Stands in for the rename step. std::exchange returns the old flag, so the first call alone
    // plants a file at the target before passing on to the real rename, which must then refuse;
    // the second call, with the next name, goes through.
    const RenameNoReplace takenOnce = [&raced](const QString& from, const QString& to,
                                               QString* reason) {
        if (!std::exchange(raced, true))
            writeFile(to, "another program's file");
        return NoReplaceRename::rename(from, to, reason);
    };
    QString error;
    bool kept = false;
    {
        FileSizeLimit limit(16 * 1024); // the copy fails: the file itself has to move
        QVERIFY(limit.active());
        kept = keepBackup(Path, QDateTime(QDate(2024, 3, 9), QTime(7, 5, 4)), &error, takenOnce);
    }
    QVERIFY2(kept, qPrintable(error));
    // The planted file holds .bak, so the time-stamped name is the next one tried.
    const QString next = Path + QStringLiteral(".bak-20240309-070504");
    QCOMPARE(listing(), (QStringList{Path + QStringLiteral(".bak"), next}));
    QCOMPARE(readFile(Path + QStringLiteral(".bak")), QByteArray("another program's file"));
    QCOMPARE(readFile(next), old);
#else
    QSKIP("needs a file size limit");
#endif
}

void TestCatalogueFile::unreadableFileMovesAsideNeverOverAnother()
{
    // Permission bits do not stop a privileged user such as root, so the test needs them enforced
    // for as long as this object lives, and is skipped where that is impossible.
    WithoutAccessOverride asUser;
    if (!asUser.active())
        QSKIP("file permissions cannot be made to hold here");
    writeFile(Path, "unreadable catalogue");
    writeFile(Path + QStringLiteral(".bak"), "older backup");
    // Without read permission the file cannot be copied, but renaming it depends on the
    // directory's permissions, so it can still be moved.
    QVERIFY(QFile::setPermissions(Path, QFileDevice::WriteOwner));
    QString error;
    QVERIFY2(keepBackup(Path, QDateTime(QDate(2024, 3, 9), QTime(7, 5, 4)), &error),
             qPrintable(error));
    const QString moved = Path + QStringLiteral(".bak-20240309-070504");
    QCOMPARE(listing(), (QStringList{Path + QStringLiteral(".bak"), moved}));
    QCOMPARE(readFile(Path + QStringLiteral(".bak")), QByteArray("older backup"));
    // The move keeps the file's permissions, so reading has to be allowed again before the bytes
    // can be compared.
    QVERIFY(QFile::setPermissions(moved, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readFile(moved), QByteArray("unreadable catalogue"));
}

void TestCatalogueFile::unreadableFileThatCannotMoveNamesTheCause()
{
    WithoutAccessOverride asUser;
    if (!asUser.active())
        QSKIP("file permissions cannot be made to hold here");
    writeFile(Path, "unreadable catalogue");
    QVERIFY(QFile::setPermissions(Path, QFileDevice::WriteOwner));
    const QFileDevice::Permissions dirPermissions = QFile::permissions(m_dir.path());
    // Without write permission on the directory, a rename inside it is refused as well; read and
    // execute still let the file be found.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QString error;
    const bool kept = keepBackup(Path, QDateTime::currentDateTime(), &error);
    // Put back before the first check that could return early, since init() must be able to empty
    // the directory for the next test.
    QVERIFY(QFile::setPermissions(m_dir.path(), dirPermissions));
    QVERIFY(!kept);
    // The message reports why the file could not be opened, the original cause, rather than the
    // failed move that followed.
    verifyFileError(error, QStringLiteral("Cannot open file"), Path);
    QCOMPARE(listing(), QStringList{Path});
}

// Runs the tests under QCoreApplication, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestCatalogueFile)
#include "tst_catalogue_file.moc"
