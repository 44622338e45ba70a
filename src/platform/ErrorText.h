// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace ErrorText {

// The application error box ends a message with "." unless it is empty or already ends in
// "." or a character below it.
QString withFinalPeriod(const QString& message);

// A system description without the trailing blanks and periods.
QString trimmedDescription(const QString& description);

// "Cannot create file \"/full/path\". Permission denied" and the like.
QString fileError(const QString& action, const QString& path, const QString& description);

} // namespace ErrorText
