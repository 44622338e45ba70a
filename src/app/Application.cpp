// SPDX-License-Identifier: MIT
#include "Application.h"

#include <exception>

// Wraps Qt's event delivery so that an exception's text goes to the stored reporter, or to nobody
// while none is set.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

void Application::setErrorReporter(std::function<void(const QString&)> reporter)
{
    m_reportError = std::move(reporter);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (m_reportError)
            m_reportError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        if (m_reportError)
            m_reportError(QStringLiteral("Error desconocido"));
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}
