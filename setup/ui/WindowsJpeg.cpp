#include "ui/WindowsJpeg.h"

#include "common/ComPtr.h"
#include "common/TextUtils.h"
#include "desktop/WinHandles.h"
#include "ui/Forms.h"

#include <windows.h>
#include <olectl.h>

#include <climits>

namespace {

[[noreturn]] void Refuse(HRESULT Result)
{
    throw EJpegError("Windows could not read the picture (error 0x" +
                     HexDigits(static_cast<uint32_t>(Result), 8) + ")");
}

void Check(HRESULT Result)
{
    if (FAILED(Result))
        Refuse(Result);
}

}  // namespace

TBitmapImage DecodeJpegWithWindows(const uint8_t* Data, size_t Size, const TJpegFrame& Frame)
{
    // OleLoadPicture counts the bytes in a LONG.
    if (Size > static_cast<size_t>(LONG_MAX))
        Refuse(HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
    // The stream frees its memory when it is released.
    TComPtr<IStream> Stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, Stream.Receive()));
    Check(Stream->Write(Data, static_cast<ULONG>(Size), nullptr));
    Check(Stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr));
    TComPtr<IPicture> Picture;
    Check(OleLoadPicture(Stream.Get(), static_cast<LONG>(Size), FALSE, IID_IPicture, Picture.ReceiveVoid()));
    OLE_HANDLE Handle = 0;
    Check(Picture->get_Handle(&Handle));
    // The picture owns its bitmap and deletes it when released. A GDI handle
    // is a 32-bit value, sign-extended in 64-bit code.
    const HBITMAP Bitmap = static_cast<HBITMAP>(LongToHandle(static_cast<LONG>(Handle)));

    // Rows as the checked frame header sizes them: GetDIBits writes no more
    // than Format describes.
    TBitmapImage Image;
    Image.Width = static_cast<int>(Frame.Width);
    Image.Height = static_cast<int>(Frame.Height);
    Image.Stride = (Image.Width * 3 + 3) & ~3;
    Image.Pixels.resize(static_cast<size_t>(Image.Stride) * Frame.Height);
    BITMAPINFO Format = TImage::DibFormat(Image.Width, Image.Height);
    const TWindowDC Screen(nullptr);
    if (!Screen.Get() || GetDIBits(Screen.Get(), Bitmap, 0, Frame.Height, Image.Pixels.data(), &Format,
                                   DIB_RGB_COLORS) != Image.Height)
        Refuse(E_FAIL);
    return Image;
}
