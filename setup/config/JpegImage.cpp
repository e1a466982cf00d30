#include "JpegImage.h"

#include <string>

namespace {

const char* const CutShort = "the picture is cut short before its frame header";

// "640 x 480"
std::string Dimensions(unsigned Width, unsigned Height)
{
    return std::to_string(Width) + " x " + std::to_string(Height);
}

unsigned BigEndian16(const uint8_t* Bytes)
{
    return static_cast<unsigned>(Bytes[0] << 8 | Bytes[1]);
}

// SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
bool IsFrameMarker(uint8_t Marker)
{
    return Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
}

}  // namespace

void CheckJpegSize(unsigned Width, unsigned Height)
{
    if (Width > MaxJpegSide || Height > MaxJpegSide)
        throw EJpegError("the picture is too large (" + Dimensions(Width, Height) + " pixels; at most " +
                         Dimensions(MaxJpegSide, MaxJpegSide) + ")");
}

TJpegFrame ReadJpegFrame(const uint8_t* Data, size_t Size)
{
    if (Size < 2 || Data[0] != 0xFF || Data[1] != 0xD8)
        throw EJpegError("Not a JPEG file (no start-of-image marker)");
    size_t Pos = 2;
    for (;;) {
        // Other bytes before a marker are passed over, and so are fill bytes
        // (0xFF) and a stuffed 0xFF 0x00, as libjpeg does: every picture that
        // the packer's decoder reads, this reads too.
        uint8_t Marker = 0;
        while (Marker == 0) {
            while (Pos < Size && Data[Pos] != 0xFF)
                ++Pos;
            while (Pos < Size && Data[Pos] == 0xFF)
                ++Pos;
            if (Pos == Size)
                throw EJpegError(CutShort);
            Marker = Data[Pos++];
        }
        // TEM, RST0 to RST7 and SOI stand alone; an end of image or a scan
        // before any frame header ends the search.
        if (Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD8))
            continue;
        if (Marker == 0xD9 || Marker == 0xDA)
            throw EJpegError("the picture has no frame header");
        if (Size - Pos < 2)
            throw EJpegError(CutShort);
        // The segment's length counts its own two bytes.
        const size_t Length = BigEndian16(Data + Pos);
        if (Length > Size - Pos)
            throw EJpegError(CutShort);
        if (IsFrameMarker(Marker)) {
            const uint8_t* Segment = Data + Pos;
            // Length, precision, height, width, then three bytes for each of
            // at least one component. A height of 0 (lines counted after the
            // first scan) libjpeg refuses too.
            if (Length < 11 || BigEndian16(Segment + 3) == 0 || BigEndian16(Segment + 5) == 0)
                throw EJpegError("the picture's frame header is damaged");
            // SOF9 and above; the packer's check refuses them with this message.
            if (Marker >= 0xC9)
                throw EJpegError("Sorry, arithmetic coding is not implemented");
            const TJpegFrame Frame{BigEndian16(Segment + 5), BigEndian16(Segment + 3)};
            CheckJpegSize(Frame.Width, Frame.Height);
            return Frame;
        }
        // After a length below two, its own bytes are passed over as stray
        // bytes: they are no marker.
        Pos += Length;
    }
}
