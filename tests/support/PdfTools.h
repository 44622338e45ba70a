// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

// A PDF as a reader sees it, through poppler's command-line tools (poppler-utils).
namespace PdfTools {

// Whether pdfinfo, pdftotext and pdftoppm are on the path.
bool available();
// Why a test that reads PDFs is skipped on Windows, where these are Linux programs.
inline constexpr char LinuxOnly[] =
    "reads PDFs with poppler's Linux tools, which Windows cannot start";
// -1 when the file cannot be read as a PDF.
int pageCount(const QString& pdf);
// The text of one page (counted from 1).
QString pageText(const QString& pdf, int page);
// One page rendered at the resolution as a PNG, or only the crop (in the rendering's pixels) of
// it; empty when it cannot be rendered.
QByteArray pagePng(const QString& pdf, int page, int resolution, const QRect& crop = {});

} // namespace PdfTools
