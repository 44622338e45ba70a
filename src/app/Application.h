// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <functional>

// The application object. An exception that escapes an event handler would otherwise end the
// program inside Qt's event loop; here it goes to the error box and the program runs on.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    void setErrorReporter(std::function<void(const QString&)> reporter);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::function<void(const QString&)> m_reportError;
};
