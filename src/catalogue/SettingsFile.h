// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The router and the save time of this working directory, kept beside the catalogue:
// "configuracion.ini", INI lines "nodo=..." and "horario=...".
namespace SettingsFile {

inline constexpr char FileName[] = "configuracion.ini";

struct Settings
{
    QString node = QStringLiteral("192.168.88.1");
    QString saveTime = QStringLiteral("23:50");

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The values as the configuration window's filters would let them be typed.
bool isNodeText(const QString& text);
bool isSaveTimeText(const QString& text);

// A value that is missing or could not have been typed gives its default, value by value; a file
// that is missing or cannot be read gives the defaults.
Settings parse(const QByteArray& bytes);
Settings read(const QString& path);

QByteArray encode(const Settings& settings);
// Replaces the file whole or not at all. On failure error holds the text for the error box.
bool write(const QString& path, const Settings& settings, QString* error);

} // namespace SettingsFile
