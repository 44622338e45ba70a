// SPDX-License-Identifier: MIT
#include "SaveFileDialog.h"

#include <QFileDialog>

QString DesktopSaveFileDialog::ask(const Question& question)
{
    return QFileDialog::getSaveFileName(question.owner, question.caption, question.proposedPath,
                                        question.filter);
}
