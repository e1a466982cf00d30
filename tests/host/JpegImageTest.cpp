#include "config/JpegImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

TBitmapImage Decode(const std::string& Data)
{
    return DecodeJpeg(reinterpret_cast<const uint8_t*>(Data.data()), Data.size());
}

TEST(JpegImage, DecodesTheSidePictureAsBgrRows)
{
    const TBitmapImage Image = Decode(ReadFile(SAMPLE_DIR "/Setup.jpg"));
    EXPECT_EQ(Image.Width, 164);
    EXPECT_EQ(Image.Height, 314);
    EXPECT_EQ(Image.Stride, 492);
    ASSERT_EQ(Image.Pixels.size(), 492u * 314u);
    // The sample fades from dark blue at the top: blue outweighs red.
    EXPECT_GT(Image.Pixels[0], Image.Pixels[2]);
}

TEST(JpegImage, NoJpegRaisesTheDecodersMessage)
{
    const std::string Png = "\x89PNG\r\n\x1a\n" + std::string(100, '\0');
    try {
        Decode(Png);
        FAIL() << "decoded";
    } catch (const EJpegError& E) {
        EXPECT_EQ(E.Message, "Not a JPEG file: starts with 0x89 0x50");
    }
    EXPECT_THROW(Decode(""), EJpegError);
    // A file cut short still gives a picture; the decoder greys out the rest.
    const std::string Full = ReadFile(SAMPLE_DIR "/Setup.jpg");
    EXPECT_EQ(Decode(Full.substr(0, Full.size() / 2)).Height, 314);
}

}  // namespace
