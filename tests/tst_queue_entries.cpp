// SPDX-License-Identifier: MIT
#include "QueueEntries.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <numeric>

namespace {

// Makes the same edits to a QueueEntries store and to a plain list of values, and requires both to
// read back equal. The generator helpers supply entries and orders, Twin applies each edit to both
// sides, and the checks compare contents and the bytes the store holds. The edits follow from a
// fixed seed, so a failing step comes back on the next run. Two more tests check that an edited
// copy leaves its original alone and that texts too long for a 16-bit length are kept.
QByteArray randomBytes(QRandomGenerator& random, int maxSize)
{
    // bounded() excludes its argument, so the + 1 lets maxSize itself come up, and 0 gives an
    // empty text. The loop writes each byte before the array is read.
    QByteArray bytes(random.bounded(maxSize + 1), Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256)); // NULs and bytes that are no text included
    return bytes;
}

QueueEntry randomEntry(QRandomGenerator& random)
{
    // Braces evaluate from left to right, so the caption is drawn before the image index and a
    // seed gives one sequence. The cast to qint32 lets negative indexes occur.
    QueueEntry entry{randomBytes(random, 40), qint32(random.generate()), {}};
    // One entry in three gets sub-items, from one to three of them since the bound 4 is excluded.
    // A sub-item can itself be empty.
    if (random.bounded(3) == 0) {
        for (int i = random.bounded(1, 4); i > 0; --i)
            entry.subItems.append(randomBytes(random, 20));
    }
    return entry;
}

std::vector<int> randomOrder(QRandomGenerator& random, int size)
{
    // For size 5, a draw of 3 gives rows 0, 1 and 2 in some order and leaves rows 3 and 4 unnamed.
    // Both the empty order and the full one can occur.
    std::vector<int> order(random.bounded(size + 1)); // a prefix, as a sort of the named ones
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

// Every edit made to the store and, plainly, to a list of values that the store must match.
class Twin
{
public:
    void append(const QueueEntry& entry)
    {
        m_store.append(entry.caption, entry.imageIndex, entry.subItems);
        m_list.append(entry);
    }
    void setCaption(qsizetype row, const QByteArray& caption)
    {
        m_store.setCaption(row, caption);
        m_list[row].caption = caption;
    }
    void removeAt(qsizetype row)
    {
        m_store.removeAt(row);
        m_list.removeAt(row);
    }
    void permute(const std::vector<int>& order)
    {
        m_store.permute(order);
        // order[newRow] is the old row, so the values must be read from a copy: {2, 0, 1} turns a,
        // b, c into c, a, b, and without the copy row 1 would read the c just written to row 0.
        // Rows past the end of the order stay as they are.
        const QList<QueueEntry> before = m_list;
        for (int newRow = 0; newRow < int(order.size()); ++newRow)
            m_list[newRow] = before[order[newRow]];
    }

    // Const access keeps edits going through the methods above, or the two sides would drift
    // apart.
    const QueueEntries& store() const { return m_store; }
    const QList<QueueEntry>& list() const { return m_list; }

private:
    QueueEntries m_store;
    QList<QueueEntry> m_list;
};

enum class Edit
{
    Append,
    Rename,
    Remove,
    Permute,
    Clear
};

// Needs at least three entries for the row numbers, and exactly three for the order to cover them.
// Each edit must change the values, as the caller checks that too.
void apply(Edit edit, QueueEntries& entries)
{
    switch (edit) {
    case Edit::Append:
        entries.append("new", 9, {"s"});
        break;
    case Edit::Rename:
        entries.setCaption(1, "renamed");
        break;
    case Edit::Remove:
        entries.removeAt(0);
        break;
    case Edit::Permute:
        entries.permute({2, 0, 1});
        break;
    case Edit::Clear:
        entries.clear();
        break;
    }
}

} // namespace

class TestQueueEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesTheListThroughEdits_data();
    void matchesTheListThroughEdits();
    void copiesDoNotShareEdits_data();
    void copiesDoNotShareEdits();
    void holdsTextsPastTheFileLimits();
};

void TestQueueEntries::matchesTheListThroughEdits_data()
{
    // Weights of append, rename, remove and reorder among the random edits.
    QTest::addColumn<QList<int>>("weights");

    // Eight of twelve edits rename, and appends outnumber removals two to one, so the list tends
    // to grow.
    QTest::newRow("mostly renames") << QList<int>{2, 8, 1, 1};
    QTest::newRow("mostly removals") << QList<int>{5, 1, 4, 1};
    // Appends and removals balance here, so the size wanders and may reach zero.
    QTest::newRow("even mix") << QList<int>{1, 1, 1, 1};
}

// Renames and removals leave texts behind that a compaction drops: every entry must come out
// whole after any number of them, and the buffer must stay within twice the live texts without
// being compacted at every edit.
void TestQueueEntries::matchesTheListThroughEdits()
{
    QFETCH(QList<int>, weights);

    QRandomGenerator random(7);
    Twin twin;
    for (int i = 0; i < 50; ++i)
        twin.append(randomEntry(random));
    int stepsWithGarbage = 0;
    const int total = std::accumulate(weights.cbegin(), weights.cend(), 0);
    for (int step = 0; step < 3000; ++step) {
        // A weighted choice: pick loses one weight after another until it falls inside one. With
        // {2, 8, 1, 1}, a pick of 10 goes to 8, then to 0, and stops at edit 2, a removal.
        int pick = random.bounded(total);
        int edit = 0;
        while (pick >= weights[edit])
            pick -= weights[edit++];
        const qsizetype size = twin.list().size();
        // An empty list has no row to draw, so it gets an append whatever the choice was.
        if (edit == 0 || size == 0)
            twin.append(randomEntry(random));
        else if (edit == 1)
            twin.setCaption(random.bounded(size), randomBytes(random, 40));
        else if (edit == 2)
            twin.removeAt(random.bounded(size));
        else
            twin.permute(randomOrder(random, int(size)));

        const QByteArray where = "step " + QByteArray::number(step);
        QVERIFY2(twin.store().toList() == twin.list(), where.constData());
        // A store built afresh from the list gives the size of the live texts to measure against.
        const qsizetype live = QueueEntries(twin.list()).bytesHeld();
        QVERIFY2(twin.store().bytesHeld() <= 2 * live, where.constData());
        // The comparison adds 0 or 1. A store compacted at each edit would leave the count at 0
        // and fail the last check.
        stepsWithGarbage += twin.store().bytesHeld() > live;
    }
    QVERIFY(stepsWithGarbage > 0);
}

void TestQueueEntries::copiesDoNotShareEdits_data()
{
    QTest::addColumn<Edit>("edit");

    QTest::newRow("append") << Edit::Append;
    QTest::newRow("rename") << Edit::Rename;
    QTest::newRow("remove") << Edit::Remove;
    QTest::newRow("reorder") << Edit::Permute;
    QTest::newRow("clear") << Edit::Clear;
}

void TestQueueEntries::copiesDoNotShareEdits()
{
    QFETCH(Edit, edit);

    const QList<QueueEntry> values{{"a", 1, {"x"}}, {"b", 2, {}}, {"c", 3, {"y", "z"}}};
    const QueueEntries original(values);
    // Copied right before the edit, so whatever the two share is still shared when the edit comes.
    QueueEntries copy = original;
    apply(edit, copy);
    QCOMPARE(original.toList(), values);
    // An edit that did nothing would pass the check above, so the copy must differ.
    QVERIFY(copy.toList() != values);
}

// The file's 16-bit limits are the writer's to report: the store keeps whatever it is given.
void TestQueueEntries::holdsTextsPastTheFileLimits()
{
    // 70000 is past 65535 in three places: a caption's length, a count of sub-items and a
    // sub-item's length.
    const QList<QueueEntry> values{{QByteArray(70000, 'c'), -5, QList<QByteArray>(70000, "s")},
                                   {"b", 0, {QByteArray(70000, 't')}}};
    QueueEntries entries(values);
    QCOMPARE(entries.toList(), values);

    // The caption grows from 1 byte to 80000. The sub-item of the same entry and the whole entry
    // before it must come through unchanged.
    entries.setCaption(1, QByteArray(80000, 'r'));
    QCOMPARE(entries.at(1), (QueueEntry{QByteArray(80000, 'r'), 0, {QByteArray(70000, 't')}}));
    QCOMPARE(entries.at(0), values[0]);
}

QTEST_APPLESS_MAIN(TestQueueEntries)
#include "tst_queue_entries.moc"
