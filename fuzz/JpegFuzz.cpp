// The side picture, Setup.jpg, as the installer and the packer decode it. A
// picture that decodes has the size its header claims, within MaxJpegSide,
// and rows that hold it.
#include "config/JpegImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TBitmapImage Image;
    try {
        Image = DecodeJpeg(Data, Size);
    } catch (const EJpegError&) {
        return 0;
    }
    const uint64_t Width = static_cast<uint64_t>(Image.Width);
    const uint64_t Stride = static_cast<uint64_t>(Image.Stride);
    if (Image.Width < 1 || Image.Height < 1 || Width > MaxJpegSide ||
        static_cast<unsigned>(Image.Height) > MaxJpegSide || Stride % 4 != 0 || Stride < Width * 3 ||
        Stride > Width * 3 + 3 || Image.Pixels.size() != Stride * static_cast<uint64_t>(Image.Height))
        __builtin_trap();
    return 0;
}
