// SPDX-License-Identifier: MIT
// The capture service: velmora-quorvex-capture [--once] [DIRECTORY].
#include "CaptureService.h"
#include "FileClock.h"
#include "ServiceArguments.h"
#include "TerminationSignals.h"
#include "WorkDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    // Qt's own Unix event loop rather than GLib's: no desktop loop is shared here, and each
    // graph's socket, timer and posted events cost less in it.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-quorvex-capture"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VQ_VERSION));

    const ServiceArguments arguments = ServiceArguments::parse(app.arguments().mid(1));
    switch (arguments.action) {
    case ServiceArguments::Action::Help:
        std::fputs(qPrintable(ServiceArguments::helpText()), stdout);
        return 0;
    case ServiceArguments::Action::Version:
        std::printf("velmora-quorvex-capture %s\n", VQ_VERSION);
        return 0;
    case ServiceArguments::Action::Run:
        break;
    }
    if (!arguments.error.isEmpty()) {
        CaptureService::say(arguments.error);
        return CaptureService::CouldNotCapture;
    }
    // Entered, as before: the lines then name the directory as the system gives it.
    if (!QDir::setCurrent(arguments.directory)) {
        CaptureService::say(
            QStringLiteral("no se puede entrar en el directorio %1").arg(arguments.directory));
        return CaptureService::CouldNotCapture;
    }
    const WorkDirectory directory = WorkDirectory::current();

    // Before anything runs long: from here a signal ends the service cleanly. Made before the
    // service, it goes after it, as a closing console on Windows waits for.
    TerminationSignals terminationSignals;
    const QString clockFile = qEnvironmentVariable(FileClock::Variable);
    std::unique_ptr<Clock> clock;
    if (clockFile.isEmpty())
        clock = std::make_unique<SystemClock>();
    else
        clock = std::make_unique<FileClock>(clockFile);

    CaptureService service(*clock, directory);
    QObject::connect(&terminationSignals, &TerminationSignals::received, &service,
                     &CaptureService::stop);
    QObject::connect(&service, &CaptureService::ended, &app, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    if (!service.start(arguments.once))
        return CaptureService::CouldNotCapture;
    return app.exec();
}
