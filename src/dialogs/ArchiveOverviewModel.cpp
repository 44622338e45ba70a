// SPDX-License-Identifier: MIT
#include "ArchiveOverviewModel.h"

#include "DayColours.h"

#include <QLocale>

// Serves a table of queues by days whose rows start unread and are filled in blocks. reset() sets
// the size and empties every row, setRows() stores a byte string for each row of a block and tells
// the views, and setJournal() adds a reader that only the tooltips use. Text, colour and tooltip
// of a cell all start from state(), where an empty byte string means unread. Since reset() also
// drops the journal, it has to be given again afterwards.
void ArchiveOverviewModel::reset(const QByteArrayList& queues, QDate lastDay, int dayCount)
{
    beginResetModel();
    m_queues = queues;
    m_states = QList<QByteArray>(queues.size());
    // Both ends count: with 7 days, column 0 is lastDay minus 6 and column 6 is lastDay itself.
    m_firstDay = lastDay.addDays(1 - dayCount);
    m_dayCount = dayCount;
    m_rowsRead = 0;
    m_journal.reset();
    endResetModel();
}

void ArchiveOverviewModel::setRows(qsizetype first, const QList<QByteArray>& states)
{
    // A block that does not fit is refused whole: with 10 rows, 3 states from row 8 would end at
    // 11, so not even rows 8 and 9 are stored.
    if (states.isEmpty() || first < 0 || first + states.size() > m_states.size())
        return;
    std::copy(states.begin(), states.end(), m_states.begin() + first);
    m_rowsRead += states.size();
    Q_EMIT dataChanged(index(int(first), 0), index(int(first + states.size() - 1), m_dayCount - 1));
}

void ArchiveOverviewModel::setJournal(std::shared_ptr<const CaptureJournalReader> journal)
{
    // No dataChanged() is needed: a view asks for a tooltip when it is about to show it, and
    // nothing drawn in the cells depends on the journal.
    m_journal = std::move(journal);
}

int ArchiveOverviewModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent must give 0, as Qt expects of table models.
    return parent.isValid() ? 0 : int(m_queues.size());
}

int ArchiveOverviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_dayCount;
}

std::optional<DayState> ArchiveOverviewModel::state(int row, int column) const
{
    const QByteArray& states = m_states.at(row);
    if (states.isEmpty())
        return std::nullopt;
    // The byte is the DayState's value. at() does not go past the end, so a row that has been read
    // needs a byte for every column.
    return DayState(states.at(column));
}

QVariant ArchiveOverviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const std::optional<DayState> state = this->state(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (!state)
            return QStringLiteral("…");
        if (*state == DayState::Missing)
            return QStringLiteral("×");
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole: {
        const QColor colour = state ? DayColours::of(*state) : QColor();
        // An empty variant leaves the view's own background, both for unread rows and for a state
        // without a valid colour.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ToolTipRole:
        // tooltip() dereferences the state unchecked, so it may be called only for rows that have
        // been read.
        return state ? tooltip(index.row(), index.column()) : QVariant();
    default:
        return {};
    }
}

QString ArchiveOverviewModel::tooltip(int row, int column) const
{
    const QDate date = dateOf(column);
    QString text = QString::fromLocal8Bit(m_queues.at(row)) + QStringLiteral(", ") + dayText(date) +
                   QStringLiteral(": ") + ArchiveDays::stateName(*state(row, column));
    if (const CaptureJournalReader::Line* line =
            m_journal ? m_journal->find(m_queues.at(row), date) : nullptr)
        text += QStringLiteral("\nRegistro: ") + CaptureJournalReader::describe(*line);
    return text;
}

QVariant ArchiveOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return QString::fromLocal8Bit(m_queues.value(section));
        return {};
    }
    const QDate date = dateOf(section);
    // The month's short name where a month starts, so that "1" is read as a new month.
    if (role == Qt::DisplayRole && (section == 0 || date.day() == 1))
        return QString::number(date.day()) + u'\n' +
               QLocale(QLocale::Spanish).monthName(date.month(), QLocale::ShortFormat);
    if (role == Qt::DisplayRole)
        return QString::number(date.day());
    if (role == Qt::ToolTipRole)
        return dayText(date);
    return {};
}
