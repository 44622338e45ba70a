// SPDX-License-Identifier: MIT
// Holds the directory's capture, runs a daily capture there and dies, killed outright, once the
// data of its second batch is on disk and before that batch's renames:
//   capture_crash_helper DIRECTORY NODE QUEUE...
#include "CaptureLock.h"
#include "HistoryCapture.h"
#include "TestPlatform.h"
#include "WorkDirectory.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const WorkDirectory directory(QFile::decodeName(argv[1]));
    QList<QByteArray> queues;
    for (int i = 3; i < argc; ++i)
        queues.append(argv[i]);
    CaptureLock lock(directory);
    if (lock.take() != CaptureLock::Claim::Held)
        return 2;
    SystemClock clock;
    HistoryCapture capture(clock, directory);
    // The first batch goes full, and the rest when the capture ends, on a loaded machine too.
    capture.batches().setMaxWait(3'600'000);
    int batches = 0;
    capture.batches().setBeforeRenames([&batches] {
        if (++batches == 2)
            endAbruptly();
    });
    QObject::connect(&capture, &HistoryCapture::finished, &app, &QCoreApplication::quit);
    capture.start(queues, {QByteArray(argv[2])});
    return app.exec();
}
