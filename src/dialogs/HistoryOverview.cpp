// SPDX-License-Identifier: MIT
#include "HistoryOverview.h"

#include "ArchiveOverviewModel.h"
#include "Clock.h"
#include "DayStateLook.h"
#include "HistoryNames.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

HistoryOverview::HistoryOverview(const HistorySources& sources, QWidget* owner)
    : SecondaryWindow(QStringLiteral("Historial de todas las queues"), QSize(900, 480), owner),
      m_sources(sources)
{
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Status);
    layout->addWidget(DayStateLook::legend(this));
    layout->addWidget(Grid, 1);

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
    Days->reset(queues, now.date(), DayCount);
    const WorkDirectory& directory = m_sources.workDirectory;
    m_reader.start({directory.historyRoot(), directory.root(),
                    ArchiveSummaries(directory.summaryDirectory()), queues, now.date(), DayCount,
                    m_sources.todayDecided(now)});
    showProgress();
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

// A closed window stops reading: nobody looks at it any more.
void HistoryOverview::closeEvent(QCloseEvent* event)
{
    m_reader.cancel();
    SecondaryWindow::closeEvent(event);
}
