// SPDX-License-Identifier: MIT
#include "JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// libjpeg's own error_exit ends the process; this one jumps back to the decoder instead.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

void rememberMessage(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
}

[[noreturn]] void leaveDecoder(j_common_ptr info)
{
    rememberMessage(info);
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

// Warnings (corrupt or truncated data) are counted by libjpeg; keep the first text, print none.
void keepFirstWarning(j_common_ptr info, int level)
{
    if (level < 0 && info->err->num_warnings++ == 0)
        rememberMessage(info);
}

// Everything between setjmp and a possible longjmp lives in this frame and holds only trivially
// destructible locals, so that the jump skips no destructor. The caller owns the image.
bool decodeInto(jpeg_decompress_struct& info, ErrorManager& errors, const QByteArray& data,
                QImage& image)
{
    if (setjmp(errors.escape))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                   QImage::Format_RGB888);
    if (image.isNull()) {
        std::snprintf(errors.message, sizeof errors.message, "picture too large");
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return errors.base.num_warnings == 0;
}

} // namespace

std::optional<QImage> JpegDecoder::decode(const QByteArray& data, QString* error)
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveDecoder;
    errors.base.emit_message = keepFirstWarning;
    QImage image;
    const bool decoded = !data.isEmpty() && decodeInto(info, errors, data, image);
    jpeg_destroy_decompress(&info);
    if (!decoded) {
        if (error)
            *error = data.isEmpty() ? QStringLiteral("empty picture")
                                    : QString::fromLocal8Bit(errors.message);
        return std::nullopt;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}
