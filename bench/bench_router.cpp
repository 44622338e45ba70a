// SPDX-License-Identifier: MIT
// The fake router in a process of its own, so that serving does not share the capture's thread:
// bench_router QUEUES prints its port and serves until it is ended.
#include "BenchQueues.h"
#include "FakeRouter.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int queues = QCoreApplication::arguments().value(1).toInt();
    FakeRouter router;
    // About the size of a router's GIF graph (5 to 7 KB).
    router.setGraphSize(QSize(160, 70));
    for (int i = 0; i < queues; ++i)
        router.addQueue(benchQueueName(i));
    if (queues <= 0 || !router.listen())
        return 1;
    std::printf("%u\n", unsigned(router.port()));
    std::fflush(stdout);
    return app.exec();
}
