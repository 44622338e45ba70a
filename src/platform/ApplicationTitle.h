// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The program's title: caption of its own boxes and tip of its tray icon. Qt's application
// display name stays unset, since Qt would append it to every window title.
inline QString ApplicationTitle()
{
    return QStringLiteral("Velmora Quorvex");
}
