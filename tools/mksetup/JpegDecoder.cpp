#include "JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <utility>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg ends the process on an error unless error_exit leaves by longjmp;
// the message is kept and raised once the decoder is released.
struct TErrorManager {
    jpeg_error_mgr Public;
    std::jmp_buf Return;
    char Message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr Info)
{
    TErrorManager* Errors = reinterpret_cast<TErrorManager*>(Info->err);
    Info->err->format_message(Info, Errors->Message);
    std::longjmp(Errors->Return, 1);
}

// Warnings (such as a file cut short, whose rest is drawn grey) are not errors.
void OutputMessage(j_common_ptr) {}

}  // namespace

TBitmapImage DecodeJpeg(const uint8_t* Data, size_t Size)
{
    TBitmapImage Image;
    jpeg_decompress_struct Info;
    TErrorManager Errors;
    Info.err = jpeg_std_error(&Errors.Public);
    Errors.Public.error_exit = ErrorExit;
    Errors.Public.output_message = OutputMessage;
    if (setjmp(Errors.Return)) {
        jpeg_destroy_decompress(&Info);
        throw EJpegError(Errors.Message);
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, const_cast<unsigned char*>(Data), static_cast<unsigned long>(Size));
    jpeg_read_header(&Info, TRUE);
    // Setup refuses arithmetic coding, which pictures practically never use,
    // with this message; mksetup.exe's decoder is built without it, but the
    // system's libjpeg would read such a picture.
    if (Info.arith_code)
        ERREXIT(&Info, JERR_ARITH_NOTIMPL);
    // Before the decoder sizes its buffers for the picture, and before ours.
    try {
        CheckJpegSize(Info.image_width, Info.image_height);
    } catch (const EJpegError&) {
        jpeg_destroy_decompress(&Info);
        throw;
    }
    Info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&Info);
    Image.Width = static_cast<int>(Info.output_width);
    Image.Height = static_cast<int>(Info.output_height);
    Image.Stride = (Image.Width * 3 + 3) & ~3;
    // In 64 bits: a 32-bit size_t would wrap long before libjpeg's own limit.
    const uint64_t Stride = static_cast<uint64_t>(Image.Stride);
    Image.Pixels.assign(static_cast<size_t>(Stride * Info.output_height), 0);
    while (Info.output_scanline < Info.output_height) {
        uint8_t* Row = Image.Pixels.data() + static_cast<size_t>(Stride * Info.output_scanline);
        JSAMPROW Rows[1] = {Row};
        jpeg_read_scanlines(&Info, Rows, 1);
        for (int X = 0; X < Image.Width; ++X)
            std::swap(Row[X * 3], Row[X * 3 + 2]);  // RGB to the bitmap's BGR
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    return Image;
}
