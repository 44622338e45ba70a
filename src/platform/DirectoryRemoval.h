// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// Removes the directory at path (bytes as the file system takes them) only when it is empty;
// nothing inside a directory is ever deleted. Returns 0, or the Windows error code of the
// failure (see IoError).
int removeEmptyDirectory(const QByteArray& path);
