// SPDX-License-Identifier: MIT
#pragma once

#include "RouterConnection.h"
#include "SettingsFile.h"
#include "WorkDirectory.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What the service captures: the catalogue and the settings of the router's directory, read at
// start and read again whenever either file changed, so that edits saved by the desktop program
// reach the next capture.
class DirectorySource final
{
public:
    explicit DirectorySource(const WorkDirectory& directory) : m_directory(directory) {}

    // Reads the files that changed since the last call (both, the first time); true when one was
    // read.
    bool refresh();

    const QList<QByteArray>& queueNames() const { return m_queues; }
    // The node and, where one is trusted, the router's pinned key.
    RouterConnection router() const
    {
        return {m_settings.node.toLocal8Bit(), m_settings.pinnedKey};
    }
    QString saveTime() const { return m_settings.saveTime; }

    // False when there is no catalogue to capture from: missing, not a catalogue, unreadable.
    bool hasCatalogue() const { return m_hasCatalogue; }
    // What is wrong with the catalogue, one line; empty when it was read whole.
    const QString& catalogueProblem() const { return m_catalogueProblem; }
    // "240 queues del router 192.168.88.1, captura diaria a las 23:50".
    QString description() const;

private:
    // Enough to see that a file was replaced or written to.
    struct FileState
    {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QDateTime changed;

        friend bool operator==(const FileState&, const FileState&) = default;
    };

    static FileState stateOf(const QString& path);
    void readCatalogue();

    WorkDirectory m_directory;
    std::optional<FileState> m_catalogueState;
    std::optional<FileState> m_settingsState;
    QList<QByteArray> m_queues;
    SettingsFile::Settings m_settings;
    bool m_hasCatalogue = false;
    QString m_catalogueProblem;
};
