// The side picture, Setup.jpg: its frame header as Setup reads it before
// Windows decodes the picture, and the whole picture as mksetup's check
// decodes it with libjpeg. Both raise only EJpegError. A frame header read is
// within MaxJpegSide; a picture that libjpeg decodes has a frame header that
// ReadJpegFrame reads, of the decoded size, and rows that hold it.
#include "JpegDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TJpegFrame Frame;
    bool FrameRead = true;
    try {
        Frame = ReadJpegFrame(Data, Size);
    } catch (const EJpegError&) {
        FrameRead = false;
    }
    if (FrameRead && (Frame.Width < 1 || Frame.Height < 1 || Frame.Width > MaxJpegSide || Frame.Height > MaxJpegSide))
        __builtin_trap();
    TBitmapImage Image;
    try {
        Image = DecodeJpeg(Data, Size);
    } catch (const EJpegError&) {
        return 0;
    }
    const uint64_t Width = static_cast<uint64_t>(Image.Width);
    const uint64_t Stride = static_cast<uint64_t>(Image.Stride);
    if (!FrameRead || Width != Frame.Width || static_cast<unsigned>(Image.Height) != Frame.Height ||
        Stride % 4 != 0 || Stride < Width * 3 || Stride > Width * 3 + 3 ||
        Image.Pixels.size() != Stride * static_cast<uint64_t>(Image.Height))
        __builtin_trap();
    return 0;
}
