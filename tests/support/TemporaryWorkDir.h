// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A fresh current directory holding an empty catalogue, so that the main window starts
// without a notice. The previous directory is restored at the end.
class TemporaryWorkDir
{
public:
    TemporaryWorkDir() : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
        QFile catalogue(QStringLiteral("queues.qvx"));
        if (catalogue.open(QIODevice::WriteOnly))
            catalogue.write(QByteArray("QVX\0\0", 5));
    }
    ~TemporaryWorkDir() { QDir::setCurrent(m_previous); }

    bool isValid() const { return m_dir.isValid() && QFile::exists(QStringLiteral("queues.qvx")); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
