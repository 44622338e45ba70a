// SPDX-License-Identifier: MIT
// The program's lock is taken and the catalogue is read on a thread started before the application
// object exists. Here that thread touches Qt first, on purpose: Qt's main thread must still be the
// thread of main(), which Qt says otherwise when the application object is made. A main of its
// own, run once for each ("catalogue": the read touches Qt; "lock": the lock's try, run first on
// that thread, does): the process must not have touched Qt before.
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
    const QString catalogue = QStringLiteral("queues-that-are-not-there.qvx");
    std::optional<DirectoryLock> lock;
    std::optional<CatalogueLoad> load;
    if (argc > 1 && std::strcmp(argv[1], "lock") == 0) {
        lock.emplace(QStringLiteral("directory-that-is-not-there/lock"));
        load.emplace(catalogue, lock->takeAheadTask(touchQt));
    } else {
        load.emplace(catalogue, touchQt);
    }
    touched.get_future().wait();

    QCoreApplication app(argc, argv);
    load->take();
    const bool sound = g_messages.filter(QStringLiteral("main() thread")).isEmpty() &&
                       app.thread() == QThread::currentThread();
    std::printf("%s\n", sound ? "PASS: Qt's main thread is main()'s"
                              : qPrintable(QStringLiteral("FAIL: ") + g_messages.join(u'\n')));
    return sound ? 0 : 1;
}
