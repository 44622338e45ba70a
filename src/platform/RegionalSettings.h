// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace RegionalSettings {

// The separator the user's locale puts between hours and minutes.
QChar timeSeparator(const QLocale& locale = QLocale::system());

// The date in the locale's short format.
QString shortDate(const QDate& date, const QLocale& locale = QLocale::system());

} // namespace RegionalSettings
