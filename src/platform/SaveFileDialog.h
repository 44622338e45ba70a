// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

// Asks where to save a file, so that tests can answer instead of a person.
class SaveFileDialog
{
public:
    struct Question
    {
        QString caption;
        QString proposedPath;
        QString filter;        // "Documentos PDF (*.pdf)"
        QString defaultSuffix; // "pdf", added to a name typed without it
        QWidget* owner = nullptr;
    };

    virtual ~SaveFileDialog() = default;
    // Modal: the path chosen, or empty when the person cancelled.
    virtual QString ask(const Question& question) = 0;
};

// The desktop's own file dialog (or Qt's where the desktop has none).
class DesktopSaveFileDialog final : public SaveFileDialog
{
public:
    QString ask(const Question& question) override;
};
