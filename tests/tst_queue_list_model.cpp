// SPDX-License-Identifier: MIT
#include "QueueListModel.h"

#include <QCollator>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// Checks the order in which a list model shows captioned entries, whether they are typed one at a
// time, replaced at once, or loaded with the first rows in place and the others sorted later.
// perEntryOrder() works out the expected order independently; entriesOf() numbers the entries by
// input position, so that order can be checked even among equal captions. Collation depends on the
// process-wide default locale, which init() resets and localeOrder() sets before it builds its
// models. The remaining tests cover signals, selection, undecodable bytes and the picture.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale Spanish(QLocale::Spanish, QLocale::Spain);

QList<QueueEntry> entriesOf(const QByteArrayList& captions)
{
    QList<QueueEntry> entries;
    // The position goes into the image index and, as text, into the sub-item, so a test can tell
    // whether both moved along with their caption.
    for (int i = 0; i < captions.size(); ++i)
        entries.append(QueueEntry{captions[i], i, {QByteArray::number(i)}});
    return entries;
}

// The list as the user builds it: one entry appended and captioned at a time.
void appendOneByOne(QueueListModel& model, const QByteArrayList& captions)
{
    // The caption must go to the row just returned, because setting it may sort the list and move
    // earlier rows. An empty caption changes nothing on a new entry, so that entry stays last.
    for (const QByteArray& caption : captions)
        model.setCaption(model.appendEntry(), caption);
}

// The per-entry rule written out plainly: append at the end, and sort the whole list (stable,
// with the collator's own compare) whenever the new entry's caption is not empty.
QList<int> perEntryOrder(const QByteArrayList& captions, const QLocale& locale)
{
    QCollator collator(locale);
    // Upper and lower case must compare as different, or "a" and "A" would keep their input order
    // instead of having one of their own.
    collator.setCaseSensitivity(Qt::CaseSensitive);
    QList<int> order;
    for (int i = 0; i < captions.size(); ++i) {
        order.append(i);
        // An empty entry stays at the end until a later named one sorts the list, which brings it
        // to the front. For c, "", a, "", "" the result is 1, 2, 0, 3, 4: the sort at a orders the
        // first three, and the last two are left where they were added.
        if (captions[i].isEmpty())
            continue;
        // Here a and b are positions in captions, not in order. Stability keeps captions that
        // compare equal in the order they came in.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return collator.compare(QString::fromLocal8Bit(captions[a]),
                                    QString::fromLocal8Bit(captions[b])) < 0;
        });
    }
    return order;
}

QList<int> imageIndexes(const QueueEntries& entries)
{
    QList<int> result;
    // For entries made by entriesOf(), the number at each row is the entry's place in the input,
    // the same form perEntryOrder() returns.
    for (const QueueEntry& entry : entries.toList())
        result.append(entry.imageIndex);
    return result;
}

QList<int> imageIndexes(const QueueListModel& model)
{
    return imageIndexes(model.entries());
}

// As CatalogueLoad hands them over: the first rows in place, the others after them.
QueueEntries withFirstRowsInOrder(const QByteArrayList& captions, int rows)
{
    // The caller must pass the same row count on to replaceAllLoaded(). For d, c, b, a, "" and 2
    // rows, a and b come first and the other three are still to be sorted.
    QueueEntries entries(entriesOf(captions));
    entries.permute(CaptionOrder().loadedFirstRows(entries, rows));
    return entries;
}

} // namespace

class TestQueueListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each data row as well, so a Spanish row does not affect the one
    // after it.
    void init() { QLocale::setDefault(English); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void sortRule_data();
    void sortRule();
    void localeOrder_data();
    void localeOrder();
    void replaceAllFollowsPerEntryRule_data();
    void replaceAllFollowsPerEntryRule();
    void replaceAllMatchesPerEntryOnRandomFiles();
    void theOthersShowInOrderOnceRead_data();
    void theOthersShowInOrderOnceRead();
    void aNewLoadIsNotPutInTheLastOnesOrder();
    void aChangeBeforeTheOthersAreRead_data();
    void aChangeBeforeTheOthersAreRead();
    void removeEntryDoesNotSort();
    void selectionFollowsItsEntry();
    void unchangedRenameKeepsUndecodableBytes();
    void imageIndexSelectsThePicture_data();
    void imageIndexSelectsThePicture();
};

void TestQueueListModel::sortRule_data()
{
    QTest::addColumn<QStringList>("steps"); // "+" appends, "N=text" sets row N, "-N" removes
    QTest::addColumn<QByteArrayList>("captions");

    // A row number means the row at that step. After "1=c" the list is c, m, so the next entry is
    // row 2.
    QTest::newRow("new caption sorts")
        << QStringList{"+", "0=m", "+", "1=c", "+", "2=x"} << QByteArrayList{"c", "m", "x"};
    QTest::newRow("rename sorts") << QStringList{"+", "0=a", "+", "1=b", "+", "2=c", "0=z"}
                                  << QByteArrayList{"b", "c", "z"};
    // The new entry's caption is empty already, so "1=" is no change and does not sort. A sort
    // would have put the empty entry first.
    QTest::newRow("empty entry stays last")
        << QStringList{"+", "0=b", "+", "1="} << QByteArrayList{"b", ""};
    // The second "0=b" repeats the caption, and the empty entry staying last shows that no sort
    // took place.
    QTest::newRow("same caption does not sort")
        << QStringList{"+", "0=b", "+", "0=b"} << QByteArrayList{"b", ""};
    // Before the last step the list is b, "", "". Naming row 2 sorts it all, including the other
    // empty entry, which goes to the front.
    QTest::newRow("next sort moves empty first")
        << QStringList{"+", "0=b", "+", "+", "2=a"} << QByteArrayList{"", "a", "b"};
    // Unlike in the row above with "1=", the caption was b, so emptying it is a change and sorts.
    QTest::newRow("emptying a caption sorts")
        << QStringList{"+", "0=a", "+", "1=b", "1="} << QByteArrayList{"", "a"};
    QTest::newRow("other case is a different caption")
        << QStringList{"+", "0=b", "+", "0=B"} << QByteArrayList{"", "B"};
    QTest::newRow("duplicates kept")
        << QStringList{"+", "0=a", "+", "1=a", "+", "2=a"} << QByteArrayList{"a", "a", "a"};
    // Before the removal the list is a, b, "", "". The two empty entries stay behind a, where a
    // sort would put them first.
    QTest::newRow("removing does not sort")
        << QStringList{"+", "0=a", "+", "1=b", "+", "+", "-1"} << QByteArrayList{"a", "", ""};
}

void TestQueueListModel::sortRule()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArrayList, captions);

    QueueListModel model;
    for (const QString& step : steps) {
        if (step == QLatin1String("+")) {
            const int row = model.appendEntry();
            QCOMPARE(row, model.count() - 1);
        } else if (step.startsWith(QLatin1Char('-'))) {
            // mid(1) drops the minus sign, so "-1" removes row 1.
            model.removeEntry(step.mid(1).toInt());
        } else {
            // The first equals sign divides row from caption, and nothing after it is the caption
            // "".
            const auto at = step.indexOf(QLatin1Char('='));
            model.setCaption(step.left(at).toInt(), step.mid(at + 1).toUtf8());
        }
    }
    QCOMPARE(model.captions(), captions);
}

void TestQueueListModel::localeOrder_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArrayList>("input");
    QTest::addColumn<QByteArrayList>("sorted");

    // Case decides only between otherwise equal letters, so both a's come before both b's.
    QTest::newRow("lower case first")
        << English << QByteArrayList{"B", "b", "A", "a"} << QByteArrayList{"a", "A", "b", "B"};
    // By bytes, capitals would come first: Beta, Zeta, alpha.
    QTest::newRow("not byte order") << English << QByteArrayList{"Zeta", "alpha", "Beta"}
                                    << QByteArrayList{"alpha", "Beta", "Zeta"};
    // Digits compare one by one: q10 comes before q9 because 1 is less than 9.
    QTest::newRow("digits first, no numeric order")
        << English << QByteArrayList{"b", "q9", "2", "q10", "a"}
        << QByteArrayList{"2", "a", "b", "q10", "q9"};
    // An accent weighs more than case, so e and E stay together ahead of é, and f follows as
    // another letter.
    QTest::newRow("accent after case")
        << English << QByteArrayList{"f", "é", "E", "e"} << QByteArrayList{"e", "E", "é", "f"};
    // English treats ñ as an n with an accent, so "ñu" compares with "nube" as "nu" would, and the
    // shorter text goes first.
    QTest::newRow("English ñ") << English << QByteArrayList{"oso", "nube", "ñu"}
                               << QByteArrayList{"ñu", "nube", "oso"};
    // Spanish has ñ as a letter of its own between n and o.
    QTest::newRow("Spanish ñ") << Spanish << QByteArrayList{"oso", "nube", "ñu"}
                               << QByteArrayList{"nube", "ñu", "oso"};
}

void TestQueueListModel::localeOrder()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArrayList, input);
    QFETCH(QByteArrayList, sorted);

    QLocale::setDefault(locale);
    QueueListModel loaded;
    loaded.replaceAll(entriesOf(input));
    QCOMPARE(loaded.captions(), sorted);
    // Typing the same captions one by one must end in the same order as loading them at once.
    QueueListModel typed;
    appendOneByOne(typed, input);
    QCOMPARE(typed.captions(), sorted);
}

void TestQueueListModel::replaceAllFollowsPerEntryRule_data()
{
    QTest::addColumn<QByteArrayList>("file");
    QTest::addColumn<QByteArrayList>("captions");

    QTest::newRow("b, empty") << QByteArrayList{"b", ""} << QByteArrayList{"b", ""};
    QTest::newRow("empty, b") << QByteArrayList{"", "b"} << QByteArrayList{"", "b"};
    // The last named entry is a, in third place. The three entries up to it are sorted, with the
    // empty one first, and the two after it stay at the end.
    QTest::newRow("empties inside and after")
        << QByteArrayList{"c", "", "a", "", ""} << QByteArrayList{"", "a", "c", "", ""};
    QTest::newRow("only empties") << QByteArrayList{"", ""} << QByteArrayList{"", ""};
    QTest::newRow("none") << QByteArrayList{} << QByteArrayList{};
}

void TestQueueListModel::replaceAllFollowsPerEntryRule()
{
    QFETCH(QByteArrayList, file);
    QFETCH(QByteArrayList, captions);

    QueueListModel model;
    // Fills the model first, as the replaced rows must leave nothing behind, in the rows or in the
    // way the new ones are sorted.
    appendOneByOne(model, {"old", "", "older"});
    model.replaceAll(entriesOf(file));
    QCOMPARE(model.captions(), captions);
    // Captions alone cannot tell equal entries apart. Two empty ones must still read 0, 1.
    QCOMPARE(imageIndexes(model), perEntryOrder(file, English));
    for (const QueueEntry& entry : model.entries().toList())
        QCOMPARE(entry.subItems, QByteArrayList{QByteArray::number(entry.imageIndex)});
}

// Equal-comparing captions that differ in bytes (composed and decomposed é, bytes that do not
// decode) must land where the per-entry rule puts them too.
void TestQueueListModel::replaceAllMatchesPerEntryOnRandomFiles()
{
    // Fourteen choices for up to 24 entries make duplicates common, and "" is listed twice so that
    // empty captions come up more often.
    const QByteArrayList alphabet{"",  "",          "a", "A",    "b",    "B",   "ab",
                                  "é", "e\xcc\x81", "e", "\xff", "\xfe", "q10", "q9"};
    QRandomGenerator random(20240309);
    for (int round = 0; round < 300; ++round) {
        QByteArrayList file;
        const int size = random.bounded(25);
        for (int i = 0; i < size; ++i)
            file.append(alphabet[random.bounded(alphabet.size())]);

        QueueListModel loaded;
        loaded.replaceAll(entriesOf(file));
        QueueListModel typed;
        appendOneByOne(typed, file);
        const QList<int> order = perEntryOrder(file, English);
        // Written as hex because some of the captions are not readable text. The bar keeps the
        // entries apart.
        const QByteArray context = "file " + file.join('|').toHex(' ');
        QVERIFY2(loaded.captions() == typed.captions(), context.constData());
        QVERIFY2(imageIndexes(loaded) == order, context.constData());

        // Loaded in two steps: the first rows in place, then the others.
        const int firstRows = random.bounded(size + 2);
        QueueEntries inSteps = withFirstRowsInOrder(file, firstRows);
        // firstRows can be one more than the file has entries, and first() must not be asked for
        // more than there are.
        const qsizetype inPlace = std::min<qsizetype>(firstRows, order.size());
        QVERIFY2(imageIndexes(inSteps).first(inPlace) == order.first(inPlace), context.constData());
        QueueListModel stepped;
        // The count is passed on unclamped, so the model must also accept one past the end.
        // inSteps is moved from and not read again.
        stepped.replaceAllLoaded(std::move(inSteps), firstRows);
        QVERIFY2(stepped.captions() == typed.captions(), context.constData());
        QVERIFY2(imageIndexes(stepped) == order, context.constData());
    }
}

// The others are sorted aside once the event loop runs; read before or after, each row shows in
// its order, and nothing the list showed changes when the order is applied.
void TestQueueListModel::theOthersShowInOrderOnceRead_data()
{
    QTest::addColumn<bool>("eventLoopRan");
    QTest::newRow("sorted aside") << true;
    QTest::newRow("read before the event loop ran") << false;
}

void TestQueueListModel::theOthersShowInOrderOnceRead()
{
    QFETCH(bool, eventLoopRan);
    QueueListModel model;
    model.replaceAllLoaded(withFirstRowsInOrder({"d", "c", "b", "a", ""}, 2), 2);
    // The spies come after the load, so they count only what the model signals from here on.
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), QStringLiteral("a"));
    QCOMPARE(model.data(model.index(1), Qt::DisplayRole).toString(), QStringLiteral("b"));
    if (eventLoopRan)
        QCoreApplication::processEvents();
    // Row 2 is the first one that was not in place, so this read needs the sorted order whether or
    // not the event loop has run.
    QCOMPARE(model.data(model.index(2), Qt::DisplayRole).toString(), QStringLiteral("c"));
    QCOMPARE(model.captions(), (QByteArrayList{"a", "b", "c", "d", ""}));
    QCOMPARE(layouts.count(), 0);
    QCOMPARE(changes.count(), 0);

    // Row 4 is the empty entry. Naming it bb sorts the list, and the call returns the row where
    // the entry ends up, between b and c.
    QCOMPARE(model.setCaption(4, "bb"), 2);
    QCOMPARE(model.captions(), (QByteArrayList{"a", "b", "bb", "c", "d"}));
}

// A list loaded while the last one's others are still being sorted is not put in their order.
void TestQueueListModel::aNewLoadIsNotPutInTheLastOnesOrder()
{
    QueueListModel model;
    model.replaceAllLoaded(withFirstRowsInOrder({"d", "c", "b", "a"}, 1), 1);
    QCoreApplication::processEvents(); // the sort aside starts
    // Both lists have four entries, so an order kept from the first would fit the second and show
    // only as wrong captions.
    model.replaceAllLoaded(withFirstRowsInOrder({"x", "w", "y", "z"}, 1), 1);
    // Gives a result of the first sort a chance to arrive after the second load.
    QCoreApplication::processEvents();
    QCOMPARE(model.captions(), (QByteArrayList{"w", "x", "y", "z"}));
}

// A change made while the others are sorted aside finds the whole list in order.
void TestQueueListModel::aChangeBeforeTheOthersAreRead_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArrayList>("captions");
    // Renaming a to e sorts the list, so the empty entry comes to the front.
    QTest::newRow("rename") << "rename" << QByteArrayList{"", "b", "c", "d", "e"};
    // Removing and appending leave the empty entries at the end, but c and d, still unsorted when
    // the change is made, must be in order.
    QTest::newRow("remove") << "remove" << QByteArrayList{"b", "c", "d", ""};
    QTest::newRow("append") << "append" << QByteArrayList{"a", "b", "c", "d", "", ""};
    // Appending "0" sorts: the empty entry goes first, and the digit comes before the letters.
    QTest::newRow("append captions")
        << "append captions" << QByteArrayList{"", "0", "a", "b", "c", "d"};
}

void TestQueueListModel::aChangeBeforeTheOthersAreRead()
{
    QFETCH(QString, change);
    QFETCH(QByteArrayList, captions);
    QueueListModel model;
    model.replaceAllLoaded(withFirstRowsInOrder({"d", "c", "b", "a", ""}, 2), 2);
    QCoreApplication::processEvents(); // the sort aside starts
    if (change == QLatin1String("rename"))
        model.setCaption(0, "e");
    else if (change == QLatin1String("remove"))
        model.removeEntry(0);
    else if (change == QLatin1String("append"))
        model.appendEntry();
    else
        model.appendCaptions({"0"});
    QCOMPARE(model.captions(), captions);
}

void TestQueueListModel::removeEntryDoesNotSort()
{
    QueueListModel model;
    appendOneByOne(model, {"a", "b", "", ""});
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    model.removeEntry(1);
    QCOMPARE(model.captions(), (QByteArrayList{"a", "", ""}));
    QCOMPARE(removed.count(), 1);
    // The second argument of rowsRemoved is the first row taken out.
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(layouts.count(), 0);
}

void TestQueueListModel::selectionFollowsItsEntry()
{
    QueueListModel model;
    appendOneByOne(model, {"a", "m", "z"});
    QItemSelectionModel selection(&model);
    const auto select = [&](int row) {
        // Moves the current index and the selection together, as a click on the row does.
        selection.setCurrentIndex(model.index(row), QItemSelectionModel::ClearAndSelect);
    };
    // Exactly one row must be selected and it must be the current one. The failure text differs
    // from an empty caption, which is a valid answer at the end of the test.
    const auto selectedCaption = [&] {
        const QModelIndexList rows = selection.selectedRows();
        return rows.size() == 1 && rows[0] == selection.currentIndex()
                   ? model.entry(rows[0].row()).caption
                   : QByteArray("<selection lost>");
    };

    select(1);
    // Renaming a to zz gives m, z, zz, so the selected m moves from row 1 to row 0 without being
    // edited.
    QCOMPARE(model.setCaption(0, "zz"), 2); // another entry moves past the selected one
    QCOMPARE(selection.currentIndex().row(), 0);
    QCOMPARE(selectedCaption(), QByteArray("m"));

    // Now m becomes zzz, the list is z, zz, zzz, and the selection goes along to row 2.
    QCOMPARE(model.setCaption(0, "zzz"), 2); // the selected entry moves itself
    QCOMPARE(selection.currentIndex().row(), 2);
    QCOMPARE(selectedCaption(), QByteArray("zzz"));

    // "0" sorts before the letters, so the edited entry goes from row 2 to row 0.
    QVERIFY(model.setData(model.index(2), QStringLiteral("0"), Qt::EditRole)); // in-place rename
    QCOMPARE(selection.currentIndex().row(), 0);
    QCOMPARE(selectedCaption(), QByteArray("0"));

    select(model.appendEntry()); // an empty entry, outside the sorted part until the next sort
    // The list was 0, z, zz and the empty entry. Renaming z sorts it into "", 0, zz, zzzz, which
    // takes the selected empty entry from row 3 to row 0.
    QCOMPARE(model.setCaption(1, "zzzz"), 3);
    QCOMPARE(selection.currentIndex().row(), 0);
    QCOMPARE(selectedCaption(), QByteArray());
}

void TestQueueListModel::unchangedRenameKeepsUndecodableBytes()
{
    const QByteArray raw("\xffq\xfe");
    QueueListModel model;
    appendOneByOne(model, {"b", raw});
    // An empty entry at the end shows up a sort, since a sort would bring it to the front.
    model.appendEntry();
    const int row = model.captions().indexOf(raw);
    const QModelIndex index = model.index(row);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);

    // The edit text does not hold the raw bytes, so storing it back would change the caption. The
    // model must accept the same text, report success and leave bytes and order alone.
    QVERIFY(model.setData(index, index.data(Qt::EditRole), Qt::EditRole));
    QCOMPARE(model.entry(row).caption, raw);
    QCOMPARE(model.captions().last(), QByteArray()); // no sort either
    QCOMPARE(changed.count(), 0);
    QCOMPARE(layouts.count(), 0);

    // A role the model does not edit is refused, and the caption stays as it was.
    QVERIFY(!model.setData(index, QStringLiteral("a"), Qt::DisplayRole + 100));
    QCOMPARE(model.entry(row).caption, raw);

    // The index is still good, since nothing has moved a row so far. This is a real change: the
    // caption is stored as UTF-8 and the list is sorted, with the empty entry first.
    QVERIFY(model.setData(index, QStringLiteral("añ"), Qt::EditRole));
    QCOMPARE(model.captions(), (QByteArrayList{"", "añ", "b"}));
}

void TestQueueListModel::imageIndexSelectsThePicture_data()
{
    QTest::addColumn<qint32>("imageIndex");
    QTest::addColumn<bool>("picture");
    QTest::newRow("0, the list's picture") << 0 << true;
    QTest::newRow("1, none in the list") << 1 << false;
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("7") << 7 << false;
}

void TestQueueListModel::imageIndexSelectsThePicture()
{
    QFETCH(qint32, imageIndex);
    QFETCH(bool, picture);
    QueueListModel model;
    // A string serves as the picture, because this test runs without a GUI application and a
    // string is easy to compare.
    model.setDecoration(QStringLiteral("the picture"));
    model.replaceAll(QList<QueueEntry>{{"lan1", imageIndex, {}}});
    const QVariant shown = model.data(model.index(0), Qt::DecorationRole);
    // An index without a picture must give an invalid variant, not the decoration.
    QCOMPARE(shown.isValid(), picture);
    if (picture)
        QCOMPARE(shown.toString(), QStringLiteral("the picture"));
}

// The later sorting needs an event loop, which a core application provides without a display.
QTEST_GUILESS_MAIN(TestQueueListModel)
#include "tst_queue_list_model.moc"
