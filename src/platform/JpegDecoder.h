// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// Decodes a JPEG picture with libjpeg, at full size. Damaged data gives an error, never a
// crash and never a half-grey picture.
class JpegDecoder
{
public:
    static std::optional<QImage> decode(const QByteArray& data, QString* error);
};
