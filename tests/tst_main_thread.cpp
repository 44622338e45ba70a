// SPDX-License-Identifier: MIT
// The catalogue is read and the program's lock is taken on threads of their own, started before
// the application object exists. Here such a thread touches Qt first, on purpose: Qt's
// main thread must still be the thread of main(), which Qt says otherwise when the application
// object is made. A main of its own, run once for each ("catalogue", "lock"): the process must not
// have touched Qt before.
#include "CatalogueLoad.h"
#include "DirectoryLock.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <future>
#include <optional>

namespace {

QStringList g_messages;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages.append(message);
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(keepMessage);
    std::promise<void> touched;
    const auto touchQt = [&touched] {
        QObject probe; // makes this thread's Qt data
        touched.set_value();
    };
    std::optional<CatalogueLoad> load;
    std::optional<DirectoryLock> lock;
    if (argc > 1 && std::strcmp(argv[1], "lock") == 0) {
        lock.emplace(QStringLiteral("directory-that-is-not-there"), QStringLiteral("lock"));
        lock->takeAhead(touchQt);
    } else {
        load.emplace(QStringLiteral("queues-that-are-not-there.qvx"), touchQt);
    }
    touched.get_future().wait();

    QCoreApplication app(argc, argv);
    if (load)
        load->take();
    const bool sound = g_messages.filter(QStringLiteral("main() thread")).isEmpty() &&
                       app.thread() == QThread::currentThread();
    std::printf("%s\n", sound ? "PASS: Qt's main thread is main()'s"
                              : qPrintable(QStringLiteral("FAIL: ") + g_messages.join(u'\n')));
    return sound ? 0 : 1;
}
