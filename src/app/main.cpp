// SPDX-License-Identifier: MIT
#include "Application.h"
#include "CatalogueLoad.h"
#include "Clock.h"
#include "Notices.h"
#include "ProgramLook.h"
#include "TForm1.h"

#include <QSessionManager>

int main(int argc, char** argv)
{
#ifdef Q_OS_LINUX
    // Wayland can neither report a minimize nor place a window, so X comes first where it is there.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
#endif
    // A long list is read while the application and its windows are made.
    CatalogueLoad catalogueLoad(QString::fromLatin1(CatalogueFile::FileName));
    Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-quorvex"));
    QCoreApplication::setApplicationVersion(TForm1::FileVersionText().mid(1));
    // Lets the desktop match the windows with the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora-quorvex"));
    // Only a confirmed close of the main window ends the program.
    app.setQuitOnLastWindowClosed(false);
    app.setFont(ProgramLook::windowFont());
    app.setWindowIcon(ProgramLook::programIcon());

    MessageBoxNotices notices;
    SystemClock clock;
    TForm1 form1({notices, clock, nullptr, nullptr, &catalogueLoad});
    app.setErrorReporter([&form1](const QString& message) { form1.reportError(message); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form1,
                     [&form1](QSessionManager& manager) {
                         const bool interactive = manager.allowsInteraction();
                         if (!form1.sessionEnding(interactive))
                             manager.cancel();
                         else if (interactive)
                             manager.release();
                     });
    form1.showCentred();
    return app.exec();
}
