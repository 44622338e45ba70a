// SPDX-License-Identifier: MIT
#pragma once

#include "CatalogueFile.h"

#include <QDateTime>
#include <QString>

// The catalogue file as a document: what a read of it means to the program (whether its entries
// are used, which notice it calls for, whether the file must be kept aside before it is
// replaced) and the save that keeps it aside first. A catalogue that was not read whole (or
// not at all) is never overwritten without its backup.
class CatalogueDocument final
{
public:
    enum class Problem
    {
        None,         // read whole, or none there yet for the desktop program
        Missing,      // no file: the desktop program makes it at its close
        NotCatalogue, // not a catalogue: replaced at the close, after its backup
        Unreadable,   // cannot be opened or read
        Damaged,      // the entries read whole are used; the original is kept at the close
    };

    explicit CatalogueDocument(QString fileName);

    const QString& fileName() const { return m_fileName; }
    // Takes in a read of the file: its problem, and whether a backup is due before a save.
    Problem accept(const CatalogueFile::ReadResult& result);
    // Whether the read's entries are shown and captured: there is a catalogue to work from.
    static bool entriesUsable(Problem problem);

    // The desktop program's "I/O Error" box about a read, empty where it shows none there
    // (Unreadable goes to the application error box with the system's reason).
    QString desktopNotice(Problem problem, qsizetype recovered) const;
    // The capture service's line about a read, empty where there is nothing to say.
    QString serviceLine(Problem problem, qsizetype recovered, const QString& error) const;

    // Keeps the file aside first when the last read was not whole, then replaces it whole or not
    // at all; on failure error holds the text for the error box.
    bool save(const QueueEntries& entries, const QDateTime& now, QString* error);

private:
    QString m_fileName;
    bool m_backupDue = false;
};
