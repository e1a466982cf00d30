// The frame header of the side picture, as Setup reads it before Windows
// decodes the picture.
#include "config/JpegImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that can't be opened gives an empty string here; the sample's row would then fail with
// the start-of-image message.
std::string ReadFile(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

// Keeps the low eight bits of a value and appends it as one char, so a zero is a byte of the data
// and doesn't end the text.
std::string Bytes(std::initializer_list<unsigned> Values)
{
    std::string Text;
    for (unsigned V : Values)
        Text += static_cast<char>(V);
    return Text;
}

// A marker segment: its length counts itself and the payload.
std::string Segment(unsigned Marker, const std::string& Payload)
{
    // The two length bytes count, the two marker bytes don't. App0's payload of 14 bytes gives 16,
    // written high byte first as 0x00 0x10.
    const size_t Length = Payload.size() + 2;
    return Bytes({0xFF, Marker, static_cast<unsigned>(Length >> 8), static_cast<unsigned>(Length & 0xFF)}) +
           Payload;
}

// A frame header of one component with 8-bit samples.
std::string Frame(unsigned Marker, unsigned Width, unsigned Height)
{
    // Height goes before width, both high byte first: 4097 becomes 0x10 0x01. The nine payload
    // bytes make a segment length of 11.
    return Segment(Marker, Bytes({8, Height >> 8, Height & 0xFF, Width >> 8, Width & 0xFF, 1, 1, 0x11, 0}));
}

const std::string Soi = Bytes({0xFF, 0xD8});
// The explicit 14 is needed because the text holds zero bytes; without it the string would end
// after JFIF.
const std::string App0 = Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
// The bytes of "data" follow the segment and aren't counted in its length, as with the coded data
// after a real scan header.
const std::string Scan = Segment(0xDA, Bytes({1, 1, 0, 0, 63, 0})) + "data";

// The refusals differ by where reading stops: CutShort when the bytes run out, NoFrame when a scan
// or end marker comes first, Damaged when a frame header is there but has a bad length, lacks its
// component or gives a zero size.
const char* const NotJpeg = "Not a JPEG file (no start-of-image marker)";
const char* const CutShort = "the picture is cut short before its frame header";
const char* const NoFrame = "the picture has no frame header";
const char* const Damaged = "the picture's frame header is damaged";
const char* const Arithmetic = "Sorry, arithmetic coding is not implemented";

// A null Message marks a row that must be read. Refused rows carry 0, 0 for the size, which isn't
// compared because the exception comes first.
struct TCase {
    const char* Name;
    std::string Data;
    unsigned Width, Height;  // when read
    const char* Message;     // when refused
};

TEST(JpegImage, ReadsTheFirstFrameHeaderOrRefuses)
{
    const std::string Sample = ReadFile(SAMPLE_DIR "/Setup.jpg");
    // Width and height differ so that swapping them shows: this frame must read as 20 x 10, not 10
    // x 20.
    const std::string Square = Frame(0xC0, 20, 10);
    // Two rows turn on the length field. A length of 1 still moves past its own two bytes, so the
    // frame right behind it is found; 0xFFFF claims 65535 bytes, more than the file has, and is
    // CutShort although a good frame lies inside.
    const TCase Cases[] = {
        {"the sample", Sample, 164, 314, nullptr},
        {"baseline", Soi + App0 + Frame(0xC0, 150, 350) + Scan, 150, 350, nullptr},
        {"extended", Soi + Frame(0xC1, 300, 700) + Scan, 300, 700, nullptr},
        {"progressive", Soi + Frame(0xC2, 1, 1) + Scan, 1, 1, nullptr},
        {"the largest", Soi + Frame(0xC0, 4096, 4096), 4096, 4096, nullptr},
        {"the first of two frames", Soi + Square + Frame(0xC0, 5000, 5000), 20, 10, nullptr},
        // DHT, JPG and DAC share the frame markers' range.
        {"tables before the frame", Soi + Segment(0xC4, "huff") + Segment(0xC8, "") + Segment(0xCC, "ac") + Square,
         20, 10, nullptr},
        {"markers without a segment", Soi + Bytes({0xFF, 0x01, 0xFF, 0xD0, 0xFF, 0xD7, 0xFF, 0xD8}) + Square, 20,
         10, nullptr},
        {"stray bytes, fill bytes and a stuffed zero", Soi + "junk" + Bytes({0xFF, 0x00, 0xFF, 0xFF}) + Square,
         20, 10, nullptr},
        {"a length below two skips itself", Soi + Bytes({0xFF, 0xE1, 0, 1}) + Square, 20, 10, nullptr},

        {"nothing", "", 0, 0, NotJpeg},
        {"one byte", Bytes({0xFF}), 0, 0, NotJpeg},
        {"a PNG", "\x89PNG\r\n\x1a\n", 0, 0, NotJpeg},
        {"the start marker later", "x" + Soi + Square, 0, 0, NotJpeg},
        {"only the start marker", Soi, 0, 0, CutShort},
        {"a marker's first byte", Soi + Bytes({0xFF}), 0, 0, CutShort},
        {"a marker without a length", Soi + Bytes({0xFF, 0xE0}), 0, 0, CutShort},
        {"half a length", Soi + Bytes({0xFF, 0xE0, 0x00}), 0, 0, CutShort},
        {"a segment one byte short", Soi + App0.substr(0, App0.size() - 1), 0, 0, CutShort},
        {"a frame one byte short", Soi + Square.substr(0, Square.size() - 1), 0, 0, CutShort},
        {"a segment that swallows the frame", Soi + Bytes({0xFF, 0xE1, 0xFF, 0xFF}) + Square, 0, 0, CutShort},
        {"the end marker first", Soi + App0 + Bytes({0xFF, 0xD9}) + Square, 0, 0, NoFrame},
        {"a scan first", Soi + Scan + Square, 0, 0, NoFrame},
        {"a frame with a length below two", Soi + Bytes({0xFF, 0xC0, 0, 0}), 0, 0, Damaged},
        {"a frame without its component", Soi + Segment(0xC0, Bytes({8, 0, 10, 0, 20, 1, 1, 0x11})), 0, 0,
         Damaged},
        {"no lines", Soi + Frame(0xC0, 20, 0), 0, 0, Damaged},
        {"no columns", Soi + Frame(0xC0, 0, 10), 0, 0, Damaged},
        {"arithmetic", Soi + Frame(0xC9, 20, 10), 0, 0, Arithmetic},
        {"arithmetic, progressive", Soi + Frame(0xCA, 20, 10), 0, 0, Arithmetic},
        {"arithmetic, hierarchical", Soi + Frame(0xCF, 20, 10), 0, 0, Arithmetic},
        // As the packer's decoder: coding before size.
        {"arithmetic and too large", Soi + Frame(0xC9, 5000, 5000), 0, 0, Arithmetic},
        {"too wide", Soi + Frame(0xC0, 4097, 1), 0, 0,
         "the picture is too large (4097 x 1 pixels; at most 4096 x 4096)"},
        {"too high", Soi + Frame(0xC2, 1, 4097), 0, 0,
         "the picture is too large (1 x 4097 pixels; at most 4096 x 4096)"},
        // Its rows of 3 bytes times its height wrap a 32-bit size.
        {"wrapping a 32-bit size", Soi + Frame(0xC0, 43690, 32769), 0, 0,
         "the picture is too large (43690 x 32769 pixels; at most 4096 x 4096)"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A buffer of exactly the file's size, so that a read past it is caught.
        const std::vector<uint8_t> Data(Case.Data.begin(), Case.Data.end());
        try {
            // For the empty row the data pointer may be null, so the size has to be checked before
            // the first byte is read.
            const TJpegFrame Read = ReadJpegFrame(Data.data(), Data.size());
            // Compares the pointer with null, not a text: getting here in a row with a Message
            // means a picture was read that had to be refused.
            EXPECT_EQ(Case.Message, nullptr) << "read as " << Read.Width << " x " << Read.Height;
            EXPECT_EQ(Read.Width, Case.Width);
            EXPECT_EQ(Read.Height, Case.Height);
        } catch (const EJpegError& E) {
            // Keeps a null out of the comparison: when a readable row is refused, "(read)" is
            // compared instead, which fails and prints the refusal.
            EXPECT_EQ(E.Message, Case.Message ? Case.Message : "(read)");
        }
    }
}

}  // namespace
