// The side picture as Windows' own decoder reads it, under Wine: rows top
// first in blue, green, red, padded to a multiple of 4 bytes, from the kinds
// of JPEG that a vendor's tools write; and the error of a picture that it
// cannot read.
#include "WinTestFiles.h"
#include "ui/WindowsJpeg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TBitmapImage Decode(const std::string& Data)
{
    const uint8_t* Bytes = reinterpret_cast<const uint8_t*>(Data.data());
    return DecodeJpegWithWindows(Bytes, Data.size(), ReadJpegFrame(Bytes, Data.size()));
}

// A pixel and the colour it should have, give or take what JPEG's rounding
// and another decoder's arithmetic change.
struct TProbe {
    int X, Y;
    int Blue, Green, Red;
};

struct TPicture {
    const char* File;
    int Width, Height, Stride;
    std::vector<TProbe> Probes;
};

TEST(WindowsJpeg, DecodesIntoBgrRowsTopFirst)
{
    // The quadrants' pictures are 30 x 20 pixels, split at column 16 and row
    // 8, so that every block of 8 x 8 pixels is of one colour: red, green
    // above blue, yellow; in grey 0, 85 above 170, 255. ImageMagick wrote
    // them at quality 95, colour at full resolution (-sampling-factor 1x1),
    // one progressive (-interlace JPEG).
    const std::vector<TProbe> Colours = {
        {7, 3, 0, 0, 255}, {22, 3, 0, 255, 0}, {7, 14, 255, 0, 0}, {22, 14, 0, 255, 255}};
    const TPicture Pictures[] = {
        // Colour at half resolution, as most tools save it; a gradient from
        // dark blue at the top.
        {SAMPLE_DIR "\\Setup.jpg", 164, 314, 492, {{0, 0, 87, 53, 29}, {163, 313, 157, 123, 69}}},
        {PICTURES_DIR "\\quadrants.jpg", 30, 20, 92, Colours},
        {PICTURES_DIR "\\quadrants-progressive.jpg", 30, 20, 92, Colours},
        {PICTURES_DIR "\\quadrants-grey.jpg", 30, 20, 92,
         {{7, 3, 0, 0, 0}, {22, 3, 85, 85, 85}, {7, 14, 170, 170, 170}, {22, 14, 255, 255, 255}}},
    };
    for (const TPicture& Picture : Pictures) {
        SCOPED_TRACE(Picture.File);
        const std::string Data = ReadFileText(Picture.File);
        ASSERT_FALSE(Data.empty());
        const TBitmapImage Image = Decode(Data);
        EXPECT_EQ(Image.Width, Picture.Width);
        EXPECT_EQ(Image.Height, Picture.Height);
        EXPECT_EQ(Image.Stride, Picture.Stride);
        ASSERT_EQ(Image.Pixels.size(), static_cast<size_t>(Picture.Stride * Picture.Height));
        for (const TProbe& Probe : Picture.Probes) {
            SCOPED_TRACE(std::to_string(Probe.X) + ", " + std::to_string(Probe.Y));
            const uint8_t* Pixel = &Image.Pixels[static_cast<size_t>(Probe.Y * Image.Stride + Probe.X * 3)];
            EXPECT_NEAR(Pixel[0], Probe.Blue, 8);
            EXPECT_NEAR(Pixel[1], Probe.Green, 8);
            EXPECT_NEAR(Pixel[2], Probe.Red, 8);
        }
    }
}

TEST(WindowsJpeg, APictureThatWindowsCannotReadRaisesItsError)
{
    // A sound frame header, then neither tables nor a scan.
    const std::string Frame("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x0A\x00\x14\x01\x01\x11\x00\xFF\xD9", 17);
    try {
        Decode(Frame);
        FAIL() << "decoded";
    } catch (const EJpegError& E) {
        const std::string Start = "Windows could not read the picture (error 0x";
        EXPECT_EQ(E.Message.substr(0, Start.size()), Start);
        EXPECT_EQ(E.Message.size(), Start.size() + 9) << E.Message;
        EXPECT_EQ(E.Message.back(), ')');
    }
}

}  // namespace
