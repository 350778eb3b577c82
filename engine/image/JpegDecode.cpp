#include "engine/image/JpegDecode.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

#include "engine/image/ImageHeader.h"

namespace eng {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the set-up point in decodeInto. Only libjpeg's own C frames lie between the two.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr) {}  // warnings (a file cut short) are not printed

// Plain data only between setjmp and longjmp: nothing here has a destructor to skip.
JpegOutcome decodeInto(jpeg_decompress_struct& info, ErrorManager& errors, const uint8_t* data,
                       std::size_t size, Image& image) {
    if (setjmp(errors.jump)) return JpegOutcome::Failed;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.num_components != 1 && info.num_components != 3) return JpegOutcome::NotHandled;
    info.out_color_space = JCS_EXT_RGBA;
    info.quantize_colors = FALSE;
    jpeg_calc_output_dimensions(&info);
    const ImageSize size_out{info.output_width, info.output_height};
    if (!imageSizeProblem(size_out).empty() || info.output_components != 4) {
        std::snprintf(errors.message, sizeof errors.message, "unusable size %ux%u",
                      info.output_width, info.output_height);
        return JpegOutcome::Failed;
    }
    image.width = int(info.output_width);
    image.height = int(info.output_height);
    image.pixels.resize(std::size_t(image.width) * image.height * 4);
    jpeg_start_decompress(&info);
    const std::size_t stride = std::size_t(image.width) * 4;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.pixels.data() + info.output_scanline * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return JpegOutcome::Decoded;
}

}  // namespace

JpegResult decodeJpeg(const uint8_t* data, std::size_t size) {
    JpegResult result;
    if (!data || size < 2 || data[0] != 0xFF || data[1] != 0xD8) {
        result.outcome = JpegOutcome::NotHandled;
        return result;
    }
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = onMessage;
    result.outcome = decodeInto(info, errors, data, size, result.image);
    jpeg_destroy_decompress(&info);  // also after a failed creation: it frees what there is
    if (result.outcome != JpegOutcome::Decoded) {
        result.image = Image();
        if (result.outcome == JpegOutcome::Failed) result.problem = errors.message;
    }
    return result;
}

}  // namespace eng
