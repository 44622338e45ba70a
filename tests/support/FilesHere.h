// SPDX-License-Identifier: MIT
#pragma once

#include "WorkDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QStringList>

// Every file under the directory, hidden and temporary ones included, sorted, each named from
// the directory as "./history/lan1/...".
inline QStringList filesHere(const WorkDirectory& directory)
{
    QStringList files;
    QDirIterator it(directory.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(u'.' + it.next().mid(directory.root().size()));
    files.sort();
    return files;
}
