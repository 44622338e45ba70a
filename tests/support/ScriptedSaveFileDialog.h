// SPDX-License-Identifier: MIT
#pragma once

#include "SaveFileDialog.h"

#include <QList>

// Answers the save dialog for the person and keeps what it was asked.
class ScriptedSaveFileDialog final : public SaveFileDialog
{
public:
    QString ask(const Question& question) override
    {
        asked.append(question);
        return answer;
    }

    QString answer; // empty: cancelled
    QList<Question> asked;
};
