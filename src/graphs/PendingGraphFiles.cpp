// SPDX-License-Identifier: MIT
#include "PendingGraphFiles.h"

void PendingGraphFiles::add(std::unique_ptr<QSaveFile> file)
{
    m_files.push_back(std::move(file));
}

std::size_t PendingGraphFiles::commit()
{
    std::size_t committed = 0;
    while (committed < m_files.size() && m_files[committed]->commit())
        ++committed;
    // A QSaveFile that goes uncommitted removes its temporary file.
    m_files.clear();
    return committed;
}
