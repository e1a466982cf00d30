// Decoding the side picture: a JPEG file into a 24-bit bitmap that the
// wizard draws as it is.
#pragma once

#include "common/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The decoder's own message, such as "Not a JPEG file: starts with 0x89 0x50",
// or that the picture is larger than MaxJpegSide.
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

TBitmapImage DecodeJpeg(const uint8_t* Data, size_t Size);
