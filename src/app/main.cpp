// SPDX-License-Identifier: MIT
#include "Application.h"
#include "CatalogueLoad.h"
#include "Clock.h"
#include "MainWindow.h"
#include "Notices.h"
#include "ProgramLook.h"
#include "ReportCommand.h"
#include "SingleInstance.h"

#include <QDir>

#include <QSessionManager>

int main(int argc, char** argv)
{
    // A month's report for scripts: no window, catalogue, lock or capture.
    if (ReportCommand::isRequested(argc, argv))
        return ReportCommand::run(argc, argv);
#ifdef Q_OS_LINUX
    // Wayland can neither report a minimize nor place a window, so X comes first where it is there.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
#endif
    // A long list is read while the application and its windows are made.
    CatalogueLoad catalogueLoad(QString::fromLatin1(CatalogueFile::FileName));
    Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-quorvex"));
    QCoreApplication::setApplicationVersion(MainWindow::versionText().mid(1));
    // Lets the desktop match the windows with the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora-quorvex"));
    // Only a confirmed close of the main window ends the program.
    app.setQuitOnLastWindowClosed(false);
    app.setFont(ProgramLook::windowFont());
    app.setWindowIcon(ProgramLook::programIcon());

    SingleInstance instance(QDir::currentPath());
    if (instance.claim() == SingleInstance::Claim::HandedOver)
        return 0; // the program already here comes forward; nothing is saved from this one

    MessageBoxNotices notices;
    SystemClock clock;
    MainWindow mainWindow({notices, clock, nullptr, nullptr, &catalogueLoad});
    app.setErrorReporter(
        [&mainWindow](const QString& message) { mainWindow.reportError(message); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &mainWindow,
                     [&mainWindow](QSessionManager& manager) {
                         const bool interactive = manager.allowsInteraction();
                         if (!mainWindow.sessionEnding(interactive))
                             manager.cancel();
                         else if (interactive)
                             manager.release();
                     });
    QObject::connect(&instance, &SingleInstance::activationRequested, &mainWindow,
                     &MainWindow::showFromTray);
    mainWindow.showCentred();
    return app.exec();
}
