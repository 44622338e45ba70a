// SPDX-License-Identifier: MIT
#pragma once

#include "PdfTools.h"

#include <QImage>

namespace PdfTools {

// pagePng() as a picture.
QImage renderPage(const QString& pdf, int page, int resolution, const QRect& crop = {});

} // namespace PdfTools
