// SPDX-License-Identifier: MIT
#include "ProgramLook.h"
#include "QueueListModel.h"
#include "QueueListView.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>

#include <array>

namespace {

// Short and long captions, with and without blanks to wrap at, and one empty.
const QList<QByteArray> MixedCaptions = {"a",
                                         "lan1",
                                         "cliente-con-un-nombre-largo-sin-blancos",
                                         "wifi",
                                         "dos palabras",
                                         "tres palabras largas juntas",
                                         "\xc3\xb1",
                                         "q0001",
                                         "oficina-planta-baja",
                                         "",
                                         "x y",
                                         "servidores",
                                         "cam",
                                         "invitados-wifi",
                                         "z"};

// The icon view with a grid that the queue list must look and answer like.
void makeIconView(QListView& view)
{
    // IconMode brings its own defaults for movement, flow and wrapping, so it comes first and the
    // lines below settle each of them.
    view.setViewMode(QListView::IconMode);
    view.setMovement(QListView::Static);
    view.setResizeMode(QListView::Adjust);
    view.setFlow(QListView::LeftToRight);
    view.setWrapping(true);
    view.setWordWrap(true);
    view.setIconSize(QSize(16, 16));
    // Every cell is 84 by 40 whatever its caption. The 40 returns as the row height in the test of
    // the long list.
    view.setGridSize(QSize(84, 40));
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    // The editor test presses F2, which opens an editor only with EditKeyPressed.
    view.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Takes the colours of a short-lived queue list, since the drawings are compared pixel by
    // pixel.
    view.setPalette(QueueListView(nullptr).palette());
}

// Cells in a row: those that share the first one's top.
int cellsPerRow(const QListView& view)
{
    const QAbstractItemModel& model = *view.model();
    // Needs a model with at least one row and a view that is laid out. Positions are relative to
    // the viewport, but scrolling moves the whole row alike, so the count holds at any scroll
    // value.
    const int top = view.visualRect(model.index(0, 0)).top();
    int cells = 1;
    while (cells < model.rowCount() && view.visualRect(model.index(cells, 0)).top() == top)
        ++cells;
    return cells;
}

// Counts the captions measured.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Counts calls, not distinct captions, so measuring one twice adds two. The counter is mutable
    // because sizeHint() is const.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int measured = 0;
};

// The queue list and an icon view side by side in one window, on the same list.
struct Views
{
    explicit Views(const QList<QByteArray>& captions, int width = 185)
    {
        // Set on the window before the views become its children, so that both take the same font
        // from it.
        window.setFont(ProgramLook::windowFont());
        model.setDecoration(ProgramLook::programIcon());
        model.appendCaptions(captions);
        for (QListView* view : both()) {
            view->setParent(&window);
            view->setModel(&model);
        }
        makeIconView(icons);
        // Both views get the same size. A width of 185 puts the queue list at 8 to 193 and the
        // icon view at 201 to 386, in a window 394 wide.
        queues.setGeometry(8, 16, width, 169);
        icons.setGeometry(width + 16, 16, width, 169);
        window.resize(2 * width + 24, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        // The focus frame and the editor depend on the window being active, so the tests start
        // only once it is.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // An icon view puts its layout off. Doing it now makes its positions and scroll ranges
        // ready to compare.
        icons.doItemsLayout();
    }

    // The order matters: loops that fill a pair of results put the queue list at 0 and the icon
    // view at 1.
    std::array<QListView*, 2> both() { return {&queues, &icons}; }

    void scrollBoth(int value)
    {
        for (QListView* view : both())
            view->verticalScrollBar()->setValue(value);
    }

    // Must stay the first member. Members are destroyed from last to first, so both views leave
    // the window before it goes; otherwise the window would delete children that were not made
    // with new.
    QWidget window;
    QueueListModel model;
    QueueListView queues{nullptr};
    QListView icons;
};

} // namespace

// The queue list against an icon view with the same grid: where each caption is, what a
// click hits, what is drawn, where the keys go, and how much of a long list is measured.
class TestQueueListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scrollingAndEachCaptionsPlaceMatchAnIconView()
    {
        Views v(MixedCaptions);
        // Goes through both scroll bars by pointer to member function, so each is checked for
        // range and steps alike.
        for (QScrollBar* (QAbstractScrollArea::*bar)() const :
             {&QAbstractScrollArea::verticalScrollBar, &QAbstractScrollArea::horizontalScrollBar}) {
            QCOMPARE((v.queues.*bar)()->maximum(), (v.icons.*bar)()->maximum());
            QCOMPARE((v.queues.*bar)()->singleStep(), (v.icons.*bar)()->singleStep());
            QCOMPARE((v.queues.*bar)()->pageStep(), (v.icons.*bar)()->pageStep());
        }
        // Without anything to scroll, the positions below would all be compared at 0.
        QVERIFY(v.queues.verticalScrollBar()->maximum() > 0);
        // The top, a point within the first row and the very end. The end is where a difference in
        // total height would show.
        for (int scrolled : {0, 7, v.queues.verticalScrollBar()->maximum()}) {
            v.scrollBoth(scrolled);
            for (int row = 0; row < v.model.count(); ++row) {
                const QModelIndex index = v.model.index(row);
                QCOMPARE(v.queues.visualRect(index), v.icons.visualRect(index));
            }
        }
    }

    void aClickHitsWhatItHitsInAnIconView()
    {
        Views v(MixedCaptions);
        for (int scrolled : {0, 13}) {
            v.scrollBoth(scrolled);
            const QRect area = v.queues.viewport()->rect();
            // Tries each pixel of the viewport. Where a point hits no caption both views must
            // return an invalid index, so the gaps are compared too.
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QPoint at(x, y);
                    // Both views show one model, so their indexes compare directly. A plain
                    // comparison leaves room for a message with the point.
                    if (v.queues.indexAt(at) != v.icons.indexAt(at))
                        QFAIL(qPrintable(
                            QStringLiteral("(%1, %2) scrolled by %3").arg(x).arg(y).arg(scrolled)));
                }
            }
        }
    }

    void drawsWhatAnIconViewDraws_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("scrolled");
        QTest::newRow("nothing selected") << -1 << 0;
        QTest::newRow("short caption") << 0 << 0;
        // Rows count in the model's sorted order, not in that of MixedCaptions: the empty caption,
        // a and cam come before this long one without blanks.
        QTest::newRow("long caption, wrapped and cut") << 3 << 0;
        // 21 is about half of a 40-pixel row, so the top row is cut.
        QTest::newRow("scrolled to a row's middle") << 5 << 21;
    }

    void drawsWhatAnIconViewDraws()
    {
        QFETCH(int, selected);
        QFETCH(int, scrolled);
        Views v(MixedCaptions);
        v.scrollBoth(scrolled);
        QImage drawn[2];
        int i = 0;
        for (QListView* view : v.both()) {
            view->setFocus(); // the current entry is framed in the list that has the focus
            if (selected >= 0)
                view->setCurrentIndex(v.model.index(selected));
            // Grabs the viewport without frame or scroll bars, while this view still has the focus
            // that the next turn takes away.
            drawn[i++] = view->viewport()->grab().toImage();
        }
        QCOMPARE(drawn[0], drawn[1]);
    }

    void theCaptionEditorCoversTheCaptionAsInAnIconView()
    {
        Views v(MixedCaptions);
        QRect editors[2];
        int i = 0;
        for (QListView* view : v.both()) {
            view->setFocus();
            view->setCurrentIndex(v.model.index(2));
            QTest::keyClick(view, Qt::Key_F2);
            // The view puts its editor inside the viewport, so the geometry is relative to it and
            // compares although the views stand side by side.
            const auto* editor = view->viewport()->findChild<QLineEdit*>();
            QVERIFY(editor);
            editors[i++] = editor->geometry();
        }
        QCOMPARE(editors[0], editors[1]);
    }

    void arrowsAndEndsMoveAsInAnIconView_data() { keys(false); }
    void arrowsAndEndsMoveAsInAnIconView()
    {
        const Moves moves = moved();
        QCOMPARE(moves.to[0], moves.to[1]);
    }

    // An icon view's page keys may change column after captions of different heights; the
    // list keeps the column.
    void pageKeysKeepTheColumn_data() { keys(true); }
    void pageKeysKeepTheColumn()
    {
        QFETCH(int, key);
        const Moves moves = moved();
        const int from = moves.from;
        const int to = moves.to[0];
        // Cells fill row by row, so the remainder by the cells in a row is the column.
        QCOMPARE(to % moves.cellsPerRow, from % moves.cellsPerRow);
        const bool down = key == Qt::Key_PageDown;
        QVERIFY(down ? to >= from : to <= from);
        // The key must move exactly when the column has another cell in that direction. With 15
        // captions, two a row, page down from 12 must move because 14 exists, and from 13 must
        // stay because 15 does not.
        const bool cellBeyond =
            down ? from + moves.cellsPerRow < MixedCaptions.size() : from >= moves.cellsPerRow;
        QCOMPARE(to != from, cellBeyond);
    }

    // 65535 entries: only the captions in sight are measured; an icon view measures every one
    // before it can place the last.
    void aLongListMeasuresOnlyTheCaptionsInSight()
    {
        QList<QByteArray> captions;
        for (int i = 0; i < 65535; ++i)
            captions.append("queue-" + QByteArray::number(i));
        QueueListModel model;
        model.appendCaptions(captions);
        QueueListView view(nullptr);
        CountingDelegate delegate;
        view.setItemDelegate(&delegate);
        view.setModel(&model);
        view.resize(185, 169);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The layout may come after the window shows, so this waits until the last entry has a
        // place.
        QTRY_VERIFY(view.visualRect(model.index(65534)).isValid());
        QVERIFY2(delegate.measured < 500, qPrintable(QString::number(delegate.measured)));
        const int columns = cellsPerRow(view);
        // Rounds up, so a last row that is not full counts: two cells a row make 32768 rows of
        // 65535 entries.
        const int rows = (65535 + columns - 1) / columns;
        // The height follows from the row count and the 40-pixel grid alone, with no caption
        // measured. The last scroll value leaves one viewport in sight.
        QCOMPARE(view.verticalScrollBar()->maximum(), rows * 40 - view.viewport()->height());

        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        // Lets the painting at the end take place, so that the captions it measures are in the
        // count below.
        QCoreApplication::processEvents();
        QCOMPARE(view.indexAt(view.visualRect(model.index(65534)).center()).row(), 65534);
        // The counter has run since the view was made, so this bounds the first screen and the
        // last one together.
        QVERIFY2(delegate.measured < 1000, qPrintable(QString::number(delegate.measured)));
    }

private:
    // Crosses two widths, six starting rows and the keys: 72 data rows for arrows and ends, 24 for
    // the page keys.
    void keys(bool pages)
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        using Keys = QList<std::pair<Qt::Key, const char*>>;
        const Keys keys =
            pages ? Keys{{Qt::Key_PageDown, "page down"}, {Qt::Key_PageUp, "page up"}}
                  : Keys{{Qt::Key_Down, "down"},   {Qt::Key_Up, "up"},   {Qt::Key_Left, "left"},
                         {Qt::Key_Right, "right"}, {Qt::Key_End, "end"}, {Qt::Key_Home, "home"}};
        // Two cells a row with the last row short of one, and three a row.
        for (int width : {185, 300}) {
            // Rows 0 and 1 are in the first line of cells, and 11 to 13 near the end. With three a
            // row 12 and 13 are in the last line; with two they are in the one before it, above a
            // lone 14.
            for (int from : {0, 1, 4, 11, 12, 13}) {
                for (auto [key, name] : keys)
                    QTest::addRow("%s from %d, %d wide", name, from, width)
                        << width << from << int(key);
            }
        }
    }

    struct Moves
    {
        int from;
        std::array<int, 2> to; // the queue list's row, the icon view's
        int cellsPerRow;
    };

    // The key pressed in each view.
    Moves moved()
    {
        // QFETCH reads the running test's data row, so this works only in tests whose table comes
        // from keys().
        QFETCH(int, width);
        QFETCH(int, from);
        QFETCH(int, key);
        Views v(MixedCaptions, width);
        // Counted before a key can scroll the list, and taken from the queue list, whose column
        // the page keys must keep.
        Moves moves{from, {}, cellsPerRow(v.queues)};
        int i = 0;
        for (QListView* view : v.both()) {
            view->setFocus();
            // Each view has its own current entry, so the start is set in both, and the first key
            // press does not shift the second.
            view->setCurrentIndex(v.model.index(from));
            QTest::keyClick(view, Qt::Key(key));
            moves.to[i++] = view->currentIndex().row();
        }
        return moves;
    }
};

QTEST_MAIN(TestQueueListView)
#include "tst_queue_list_view.moc"
