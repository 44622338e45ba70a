// SPDX-License-Identifier: MIT
#include "HistoryOverview.h"

#include "ArchiveOverviewModel.h"
#include "Clock.h"
#include "DayStateLook.h"
#include "HistoryNames.h"
#include "MonthCalendar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

HistoryOverview::HistoryOverview(const HistorySources& sources, QWidget* owner)
    : SecondaryWindow(QStringLiteral("Historial de todas las queues"), QSize(900, 480), owner),
      m_sources(sources)
{
    PreviousMonth = MonthCalendar::monthArrow(Qt::LeftArrow, this);
    NextMonth = MonthCalendar::monthArrow(Qt::RightArrow, this);
    Title = new QLabel(this);
    Title->setAlignment(Qt::AlignCenter);
    QFont bold = Title->font();
    bold.setBold(true);
    Title->setFont(bold);
    Status = new QLabel(this);
    Days = new ArchiveOverviewModel(this);
    Grid = new QTableView(this);
    Grid->setModel(Days);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::NoSelection); // a selection would hide the colour
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->horizontalHeader()->setDefaultSectionSize(23);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(18);
    Grid->verticalHeader()->setMaximumWidth(160);
    // The grid holds the keys, and Page Up and Page Down are the months'.
    Grid->installEventFilter(this);
    setFocusProxy(Grid);

    auto* header = new QHBoxLayout;
    header->addWidget(PreviousMonth);
    header->addWidget(Title, 1);
    header->addWidget(NextMonth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(header);
    layout->addWidget(Status);
    layout->addWidget(DayStateLook::legend(this));
    layout->addWidget(Grid, 1);

    connect(PreviousMonth, &QToolButton::clicked, this, [this] { stepMonths(-1); });
    connect(NextMonth, &QToolButton::clicked, this, [this] { stepMonths(1); });
    connect(&m_reader, &ArchiveOverviewReader::journalRead, Days,
            &ArchiveOverviewModel::setJournal);
    connect(&m_reader, &ArchiveOverviewReader::rowsRead, this,
            [this](qsizetype first, const QList<QByteArray>& states) {
                Days->setRows(first, states);
                showProgress();
            });
    connect(&m_reader, &ArchiveOverviewReader::finished, this, &HistoryOverview::showProgress);
    connect(Grid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        Q_EMIT dayChosen(Days->queue(index.row()), Days->dateOf(index.column()));
    });
}

void HistoryOverview::read(const QByteArrayList& queues)
{
    const QDateTime now = m_sources.clock.now();
    const QDate today = now.date();
    const QDate lastDay = today.addMonths(-m_monthsBack);
    Days->reset(queues, lastDay, DayCount);
    Title->setText(QStringLiteral("Del %1 al %2").arg(dayText(Days->dateOf(0)), dayText(lastDay)));
    NextMonth->setEnabled(m_monthsBack > 0);
    const WorkDirectory& directory = m_sources.workDirectory;
    m_reader.start({directory.historyRoot(), directory.root(),
                    ArchiveSummaries(directory.summaryDirectory()), queues, lastDay, DayCount,
                    m_sources.todayDecided(now), today});
    showProgress();
}

void HistoryOverview::stepMonths(int months)
{
    const int monthsBack = std::max(0, m_monthsBack - months);
    if (monthsBack == m_monthsBack)
        return;
    m_monthsBack = monthsBack;
    read(Days->queues());
}

void HistoryOverview::showProgress()
{
    const qsizetype total = Days->rowCount();
    if (m_reader.isRunning())
        Status->setText(QStringLiteral("Leyendo el historial… %1 de %2 queues")
                            .arg(Days->rowsRead())
                            .arg(total));
    else
        Status->setText(QStringLiteral("%1 queues, últimos %2 días hasta el %3")
                            .arg(total)
                            .arg(DayCount)
                            .arg(dayText(Days->dateOf(DayCount - 1))));
}

bool HistoryOverview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            stepMonths(key == Qt::Key_PageUp ? -1 : 1);
            return true;
        }
    }
    return SecondaryWindow::eventFilter(watched, event);
}

// A closed window stops reading: nobody looks at it any more. It opens again on the last days.
void HistoryOverview::closeEvent(QCloseEvent* event)
{
    m_reader.cancel();
    m_monthsBack = 0;
    SecondaryWindow::closeEvent(event);
}
