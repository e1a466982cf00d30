// The side picture: the bitmap that the wizard draws as it is, and the reading
// of a JPEG file's frame header that comes before any decoding. Setup has
// Windows decode the picture; the packer checks it with libjpeg.
#pragma once

#include "common/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What is wrong with the picture, such as "Not a JPEG file (no start-of-image
// marker)", or that it is larger than MaxJpegSide.
DECLARE_EXCEPTION(EJpegError, Exception);

// The wizard stretches its side picture into 150 x 350 pixels at 96 dpi; no
// screen needs more than this a side, and a larger header only asks for memory
// (and, in a 32-bit program, for sizes that overflow).
constexpr unsigned MaxJpegSide = 4096;

struct TBitmapImage {
    int Width = 0;
    int Height = 0;
    int Stride = 0;               // bytes per row, a multiple of 4
    std::vector<uint8_t> Pixels;  // blue, green, red; top row first
};

// The size that a picture's frame header gives, in pixels.
struct TJpegFrame {
    unsigned Width = 0;
    unsigned Height = 0;
};

// The first frame header (SOFn) of a JPEG file, found by walking its marker
// segments as libjpeg does. Raises EJpegError for a file that does not begin
// with a start-of-image marker, is cut short before its frame header or has
// none, whose frame header is damaged, gives no pixels or more than
// MaxJpegSide a side, or is arithmetic-coded (libjpeg's message, as the
// packer's decoder gives it). Reads nothing outside Data's Size bytes.
TJpegFrame ReadJpegFrame(const uint8_t* Data, size_t Size);

// Raises EJpegError "the picture is too large (...)" when a side is larger
// than MaxJpegSide.
void CheckJpegSize(unsigned Width, unsigned Height);

// Decodes a picture whose frame header ReadJpegFrame has read; raises
// EJpegError when it cannot.
using TJpegDecoder = TBitmapImage (*)(const uint8_t* Data, size_t Size, const TJpegFrame& Frame);
