// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The service's command line: velmora-quorvex-capture [--once] [DIRECTORY], or --help, or
// --version.
struct ServiceArguments
{
    enum class Action
    {
        Run,
        Help,
        Version,
    };

    Action action = Action::Run;
    bool once = false;
    QString directory = QStringLiteral(".");
    QString error; // one line in Spanish; empty when the command line could be read

    // The arguments after the program's name.
    static ServiceArguments parse(const QStringList& arguments);
    static QString helpText();
};
