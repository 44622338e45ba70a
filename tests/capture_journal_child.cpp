// SPDX-License-Identifier: MIT
// A capture of many queues from a fake router of its own, with the journal, in the directory;
// the journal test kills it half-way.
//   capture_journal_child DIRECTORY QUEUES
#include "CaptureJournal.h"
#include "FakeRouter.h"
#include "HistoryCapture.h"
#include "ManualClock.h"
#include "WorkDirectory.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const WorkDirectory directory(app.arguments().value(1));
    const int count = app.arguments().value(2).toInt();
    FakeRouter router;
    if (count <= 0 || !router.listen())
        return 2;
    QList<QByteArray> queues;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "queue" + QByteArray::number(i);
        queues.append(name);
        if (i % 10 != 9) // one in ten unknown to the router
            router.addQueue(name);
        QDir().mkpath(directory.queueDirectory(name));
    }
    ManualClock clock(QDateTime(QDate(2014, 12, 15), QTime(23, 50)));
    CaptureJournal journal(directory);
    HistoryCapture capture(clock, directory);
    capture.setJournal(&journal);
    QObject::connect(&capture, &HistoryCapture::finished, &app, &QCoreApplication::quit);
    // Every queue a second later, so that the lines differ.
    QObject::connect(&capture, &HistoryCapture::queueStarted, &app,
                     [&clock] { clock.advanceSeconds(1); });
    capture.start(queues, {router.node()});
    return app.exec();
}
