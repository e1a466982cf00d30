// The side picture decoded by Windows' own JPEG decoder (the OLE picture of
// oleaut32, there from Windows XP on) into the bitmap that the wizard draws.
#pragma once

#include "config/JpegImage.h"

#include <cstddef>
#include <cstdint>

// A TJpegDecoder. The bitmap has the size of Frame, read from Data's frame
// header and checked before Windows sees the picture. Raises EJpegError
// "Windows could not read the picture (error 0x...)", with the HRESULT of the
// call that failed. Runs in the calling thread's COM apartment (the wizard's
// is there from RunProgram on).
TBitmapImage DecodeJpegWithWindows(const uint8_t* Data, size_t Size, const TJpegFrame& Frame);
