// SPDX-License-Identifier: MIT
// The catalogue is read on a thread of its own, started before the application object exists.
// Here that thread touches Qt first, on purpose: Qt's main thread must still be the thread of
// main(), which Qt says otherwise when the application object is made. A main of its own: the
// process must not have touched Qt before.
#include "CatalogueLoad.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <future>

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
    CatalogueLoad load(QStringLiteral("queues-that-are-not-there.qvx"), [&touched] {
        QObject probe; // makes this thread's Qt data
        touched.set_value();
    });
    touched.get_future().wait();

    QCoreApplication app(argc, argv);
    load.take();
    const bool sound = g_messages.filter(QStringLiteral("main() thread")).isEmpty() &&
                       app.thread() == QThread::currentThread();
    std::printf("%s\n", sound ? "PASS: Qt's main thread is main()'s"
                              : qPrintable(QStringLiteral("FAIL: ") + g_messages.join(u'\n')));
    return sound ? 0 : 1;
}
