// SPDX-License-Identifier: MIT
#pragma once

#include "WorkDirectory.h"

#include <QFile>
#include <QTemporaryDir>

// A fresh router's directory holding an empty catalogue, so that the main window starts
// without a notice; removed at the end.
class TemporaryWorkDir
{
public:
    TemporaryWorkDir()
    {
        QFile catalogue(m_directory.catalogueFile());
        if (catalogue.open(QIODevice::WriteOnly))
            catalogue.write(QByteArray("QVX\0\0", 5));
    }

    bool isValid() const { return m_dir.isValid() && QFile::exists(m_directory.catalogueFile()); }
    const WorkDirectory& directory() const { return m_directory; }

private:
    QTemporaryDir m_dir;
    WorkDirectory m_directory{m_dir.path()};
};
