// The packer's check of the side picture: libjpeg decodes it whole.
#include "JpegDecoder.h"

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

TEST(JpegDecoder, DecodesTheSidePictureAsBgrRows)
{
    const TBitmapImage Image = Decode(ReadFile(SAMPLE_DIR "/Setup.jpg"));
    EXPECT_EQ(Image.Width, 164);
    EXPECT_EQ(Image.Height, 314);
    EXPECT_EQ(Image.Stride, 492);
    ASSERT_EQ(Image.Pixels.size(), 492u * 314u);
    // The sample fades from dark blue at the top: blue outweighs red.
    EXPECT_GT(Image.Pixels[0], Image.Pixels[2]);
}

TEST(JpegDecoder, NoJpegRaisesTheDecodersMessage)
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

// The sample with a header that claims another size; its data stays as it
// was, which reads as a file cut short.
std::string Claiming(unsigned Width, unsigned Height)
{
    std::string Jpeg = ReadFile(SAMPLE_DIR "/Setup.jpg");
    const size_t Frame = Jpeg.find("\xFF\xC0");  // baseline frame: length, precision, height, width
    EXPECT_NE(Frame, std::string::npos);
    Jpeg[Frame + 5] = static_cast<char>(Height >> 8);
    Jpeg[Frame + 6] = static_cast<char>(Height);
    Jpeg[Frame + 7] = static_cast<char>(Width >> 8);
    Jpeg[Frame + 8] = static_cast<char>(Width);
    return Jpeg;
}

TEST(JpegDecoder, RefusesPicturesLargerThanTheWizardCouldUse)
{
    // 43690 x 32769 is within libjpeg's limit, and its 3-byte rows times its
    // height wrap a 32-bit size to a single row.
    const struct {
        unsigned Width, Height;
        const char* Message;
    } Cases[] = {
        {4097, 300, "the picture is too large (4097 x 300 pixels; at most 4096 x 4096)"},
        {160, 4097, "the picture is too large (160 x 4097 pixels; at most 4096 x 4096)"},
        {43690, 32769, "the picture is too large (43690 x 32769 pixels; at most 4096 x 4096)"},
    };
    for (const auto& Case : Cases) {
        try {
            Decode(Claiming(Case.Width, Case.Height));
            ADD_FAILURE() << Case.Width << " x " << Case.Height << " decoded";
        } catch (const EJpegError& E) {
            EXPECT_EQ(E.Message, Case.Message);
        }
    }
    const TBitmapImage Largest = Decode(Claiming(4096, 4096));
    EXPECT_EQ(Largest.Pixels.size(), 12288u * 4096u);
}

}  // namespace
