// SPDX-License-Identifier: MIT
#pragma once

#include "WorkDirectory.h"

#include <QByteArray>
#include <QString>

class QueueListModel;

// Adding and removing catalogue entries together with their history directories in the
// directory's history/. Only the list in memory changes; the catalogue file is written when the
// main window closes.
namespace QueueCommands {

// Appends an entry captioned name (taking its sorted place) and makes sure the queue's history
// directory exists, every missing level included; whether that worked is not reported.
// Returns the entry's row.
int addQueue(QueueListModel& list, const WorkDirectory& directory, const QByteArray& name);

// addQueue() for each name in turn, with one sort for all, as far as the catalogue file has
// room (CatalogueFile::MaxEntries). Returns how many were added, from the first.
int addQueues(QueueListModel& list, const WorkDirectory& directory, const QList<QByteArray>& names);

// Removes the history directory of the entry at row, which works only while it is empty, and
// then the entry. On failure the list is unchanged and error holds the text for the error box.
bool removeQueue(QueueListModel& list, const WorkDirectory& directory, int row, QString* error);

} // namespace QueueCommands
