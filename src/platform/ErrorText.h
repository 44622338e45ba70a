// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace ErrorText {

// The application error box ends a message with "." unless it is empty or already ends in
// "." or a character below it.
QString withFinalPeriod(const QString& message);

// A system description without the trailing blanks and periods.
QString trimmedDescription(const QString& description);

// The system's description of an errno value in the user's language: the C library's words
// under the locale that the application set from the environment, as the capture's reasons
// give them.
QString systemDescription(int errnoValue);
// A description from Qt: Qt words a few errors (ENOENT, EACCES...) in English of its own
// whatever the locale, and those become the system's description; the others are already the
// system's, or Qt's own finding.
QString systemDescription(const QString& qtDescription);

// "Cannot create file \"/full/path\". Permission denied" and the like.
QString fileError(const QString& action, const QString& path, const QString& description);

} // namespace ErrorText
