// SPDX-License-Identifier: MIT
// Reads a queue's archive through its summary, as the windows do, and dies, killed outright,
// once half of the summary it writes is on its way:
//   summary_write_child SUMMARIES HISTORY_DIRECTORY QUEUE
#include "ArchiveSummaries.h"
#include "TestPlatform.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    ArchiveSummaries summaries(QString::fromLocal8Bit(argv[1]));
    summaries.setHalfWritten(endAbruptly);
    QueueArchive archive;
    summaries.read(argv[3], QString::fromLocal8Bit(argv[2]), &archive);
    return 0;
}
