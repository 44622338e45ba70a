// SPDX-License-Identifier: MIT
// Fills a working directory with an archive of a few months for people to try the history
// windows: the four graphs of every queue once a day at the save time, drawn as the fake router
// draws them, with days left out and a partial day where asked, and a capture journal that says
// why. Existing files are never replaced.
#include "../fake-router/TrafficGraph.h"
#include "CaptureJournal.h"
#include "CatalogueFile.h"
#include "HistoryNames.h"
#include "JournalFormat.h"
#include "QueueEntries.h"
#include "WorkDirectory.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <cstdio>

namespace {

QString timedOutReason()
{
    GraphOutcome outcome;
    outcome.failure = HttpFailure::TimedOut;
    return CaptureJournal::reason(outcome);
}

QSet<int> dayList(const QString& text)
{
    QSet<int> days;
    for (const QString& item : text.split(u',', Qt::SkipEmptyParts))
        days.insert(item.toInt());
    return days;
}

bool writeNew(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (file.exists())
        return true;
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Fills DIRECTORY (default: the current one) with history/QUEUE/ archives of the last DAYS "
        "days up to yesterday (or LAST), a capture a day at 23:50, and the queues.qvx catalogue if "
        "there is none. Days are counted back from the last one (1 = the last day)."));
    parser.addHelpOption();
    const QCommandLineOption daysOption(QStringLiteral("days"),
                                        QStringLiteral("How many days (default 100)."),
                                        QStringLiteral("DAYS"), QStringLiteral("100"));
    const QCommandLineOption skipOption(QStringLiteral("skip"),
                                        QStringLiteral("Days without a capture, e.g. 3,10,11."),
                                        QStringLiteral("LIST"));
    const QCommandLineOption partialOption(
        QStringLiteral("partial"),
        QStringLiteral("Days whose capture lacks the monthly and yearly graphs, e.g. 5."),
        QStringLiteral("LIST"));
    const QCommandLineOption queuesOption(
        QStringLiteral("queues"),
        QStringLiteral("Queue names, comma-separated (default oficina,bodega,wifi-invitados)."),
        QStringLiteral("NAMES"), QStringLiteral("oficina,bodega,wifi-invitados"));
    const QCommandLineOption onlyFirstOption(
        QStringLiteral("gaps-in-first-only"),
        QStringLiteral("Skipped and partial days only in the first queue; the others complete."));
    const QCommandLineOption lastDayOption(
        QStringLiteral("last-day"),
        QStringLiteral("The last day archived, AAAA-MM-DD (default yesterday), so that tests get "
                       "the same dates on any day."),
        QStringLiteral("LAST"));
    parser.addOptions(
        {daysOption, skipOption, partialOption, queuesOption, onlyFirstOption, lastDayOption});
    parser.addPositionalArgument(QStringLiteral("directory"), QStringLiteral("Where to fill."),
                                 QStringLiteral("[directory]"));
    parser.process(app);

    const WorkDirectory dir(parser.positionalArguments().value(0, QStringLiteral(".")));
    const int days = parser.value(daysOption).toInt();
    const QSet<int> skipped = dayList(parser.value(skipOption));
    const QSet<int> partial = dayList(parser.value(partialOption));
    const QByteArrayList queues = parser.value(queuesOption).toLocal8Bit().split(',');
    const QDate lastDay =
        parser.isSet(lastDayOption)
            ? QDate::fromString(parser.value(lastDayOption), QStringLiteral("yyyy-MM-dd"))
            : QDate::currentDate().addDays(-1);
    if (days <= 0 || !lastDay.isValid() || !QDir().mkpath(dir.root()))
        parser.showHelp(2);

    QueueEntries catalogue;
    QMap<QString, QByteArray> journals; // path -> lines
    for (const QByteArray& queue : queues) {
        catalogue.append(queue);
        const QString history = dir.queueDirectory(queue);
        if (!QDir().mkpath(history)) {
            std::fprintf(stderr, "Cannot make %s\n", qPrintable(history));
            return 1;
        }
        const bool gaps = !parser.isSet(onlyFirstOption) || queue == queues.first();
        for (int ago = days; ago >= 1; --ago) {
            const QDateTime at(lastDay.addDays(1 - ago), QTime(23, 50));
            const QString journal = dir.journalFile(at.date());
            if (gaps && skipped.contains(ago)) {
                journals[journal] +=
                    CaptureJournal::format({at, queue, 0, CaptureJournal::RouterSilent, 0});
                continue;
            }
            const bool isPartial = gaps && partial.contains(ago);
            for (const GraphPeriod period : AllGraphPeriods) {
                if (isPartial && (period == GraphPeriod::Monthly || period == GraphPeriod::Yearly))
                    continue;
                const QDateTime stamp = at.addSecs(int(period));
                const QString file =
                    history + u'/' +
                    QFile::decodeName(historyTimestamp(stamp) + historyFileSuffix(period) + ".gif");
                if (!writeNew(file, drawTrafficGraph(queue, period, stamp))) {
                    std::fprintf(stderr, "Cannot write %s\n", qPrintable(file));
                    return 1;
                }
            }
            journals[journal] +=
                isPartial ? CaptureJournal::format({at, queue, 2, timedOutReason(), 15000})
                          : CaptureJournal::format({at, queue, 4, {}, 3900});
        }
    }
    for (auto it = journals.cbegin(); it != journals.cend(); ++it) {
        if (!writeNew(it.key(), JournalFormat::Header + it.value()))
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(it.key()));
    }
    const QString cataloguePath = dir.catalogueFile();
    QString error;
    if (!QFile::exists(cataloguePath) && !CatalogueFile::write(cataloguePath, catalogue, &error)) {
        std::fprintf(stderr, "Cannot write %s: %s\n", qPrintable(cataloguePath), qPrintable(error));
        return 1;
    }
    std::printf("%lld queues, %d days up to %s, in %s\n", qint64(queues.size()), days,
                qPrintable(lastDay.toString(QStringLiteral("dd/MM/yyyy"))), qPrintable(dir.root()));
    return 0;
}
