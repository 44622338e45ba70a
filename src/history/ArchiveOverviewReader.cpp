// SPDX-License-Identifier: MIT
#include "ArchiveOverviewReader.h"

#include "GraphNames.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <thread>
#include <vector>

namespace {

// Batches are handed over at least this often, so that the window shows progress.
constexpr qint64 BatchMs = 40;
// Rows read together, by as many threads as the machine has cores.
constexpr qsizetype ChunkRows = 32;

// Rows [first, end): listing a directory is mostly the kernel's work, and different
// directories list in parallel.
template <typename ReadRow>
QList<QByteArray> readChunk(qsizetype first, qsizetype end, const ReadRow& readRow,
                            const std::atomic_bool& cancelled)
{
    std::vector<QByteArray> rows(std::size_t(end - first));
    std::atomic<qsizetype> next = first;
    const auto work = [&] {
        for (qsizetype row = next++; row < end && !cancelled; row = next++)
            rows[std::size_t(row - first)] = readRow(row);
    };
    std::vector<std::jthread> helpers;
    for (int i = 1; i < std::min<qsizetype>(QThread::idealThreadCount(), end - first); ++i)
        helpers.emplace_back(work);
    work();
    helpers.clear(); // joins
    return QList<QByteArray>(rows.begin(), rows.end());
}

} // namespace

ArchiveOverviewReader::ArchiveOverviewReader(QObject* parent) : QObject(parent) {}

ArchiveOverviewReader::~ArchiveOverviewReader()
{
    cancel();
}

void ArchiveOverviewReader::cancel()
{
    if (!m_thread)
        return;
    m_cancelled->store(true);
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void ArchiveOverviewReader::start(Request request)
{
    cancel();
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_cancelled = cancelled;
    m_thread = QThread::create(
        [this, request = std::move(request), cancelled] { run(request, cancelled); });
    m_thread->start(QThread::LowPriority);
}

QByteArray ArchiveOverviewReader::readQueue(const QString& directory, QDate firstDay, int dayCount,
                                            QDate today, bool saveTimePassed)
{
    QueueArchive archive;
    if (!directory.isEmpty())
        QueueArchive::scan(directory, &archive, firstDay);
    const ArchiveDays days(archive, today, saveTimePassed);
    QByteArray states(dayCount, char(DayState::Missing));
    for (int i = 0; i < dayCount; ++i) {
        const QDate date = firstDay.addDays(i);
        const DayState state = days.state(date);
        // Before its first capture (or the first day read) a queue's day is as missing as any
        // other.
        if (state != DayState::Outside || date > today)
            states[i] = char(state);
    }
    return states;
}

// On the reading thread: results go to this object's thread as queued calls, which Qt drops
// if the object is gone; cancel() waits for this function to return before anything is freed.
void ArchiveOverviewReader::run(const Request& request,
                                const std::shared_ptr<std::atomic_bool>& cancelled)
{
    const QDate firstDay = request.lastDay.addDays(1 - request.dayCount);
    auto journal = std::make_shared<const CaptureJournalReader>(
        CaptureJournalReader::read(request.journalDirectory, firstDay, request.lastDay));
    QMetaObject::invokeMethod(
        this,
        [this, journal, cancelled] {
            if (!*cancelled)
                Q_EMIT journalRead(journal);
        },
        Qt::QueuedConnection);

    const QString root = request.historyRoot + u'/';
    const auto readRow = [&](qsizetype row) {
        const QByteArray& name = request.queues[row];
        // A name that cannot be a directory has no archive.
        const bool usable = !name.isEmpty() && staysInsideHistory(name);
        return readQueue(usable ? root + QFile::decodeName(name) : QString(), firstDay,
                         request.dayCount, request.lastDay, request.saveTimePassed);
    };
    QList<QByteArray> batch;
    qsizetype batchStart = 0;
    QElapsedTimer sinceBatch;
    sinceBatch.start();
    for (qsizetype row = 0; row < request.queues.size() && !*cancelled; row += ChunkRows) {
        const qsizetype end = std::min(row + ChunkRows, request.queues.size());
        batch += readChunk(row, end, readRow, *cancelled);
        if (sinceBatch.elapsed() < BatchMs && end < request.queues.size())
            continue;
        QMetaObject::invokeMethod(
            this,
            [this, cancelled, batchStart, rows = std::move(batch)] {
                if (!*cancelled)
                    Q_EMIT rowsRead(batchStart, rows);
            },
            Qt::QueuedConnection);
        batch = {};
        batchStart = end;
        sinceBatch.restart();
    }
    QMetaObject::invokeMethod(
        this,
        [this, cancelled] {
            if (*cancelled)
                return;
            m_thread->wait();
            delete m_thread;
            m_thread = nullptr;
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}
