// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <stop_token>

class MonthReport;

// A month's report as a PDF made with Qt's own writer: A4 landscape, the archive's pictures
// embedded whole (losslessly compressed) and drawn at their own size.
namespace ReportPdf {

// Writes to a temporary file beside path that takes path's place only once complete, so that a
// failure or a stop leaves path as it was. False with "No se pudo escribir el informe ..." and
// the system's reason in *error, left empty when stopped.
bool write(const MonthReport& report, const QString& path, std::stop_token stop, QString* error);

} // namespace ReportPdf
