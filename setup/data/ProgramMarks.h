// The two marks in the reserved words of the program image's MZ header, which
// the loader ignores: where the data appended to the image starts, and
// whether the program is an uninstaller. Shared by Setup and the packer;
// little-endian.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TStream;
class TFileStream;

namespace ProgramMarks {

// Offset of the data offset in the image; the uninstaller flag follows it.
constexpr int Position = 48;

struct TMarks {
    // Where the appended data starts; 0 or less: none is appended, the data
    // lies in a file beside the program.
    int32_t DataOffset = 0;
    bool Uninstaller = false;

    bool CarriesData() const { return DataOffset > 0; }
};

// Whether the stream starts with "MZ", as a program image does.
bool IsProgramImage(TStream& Stream);

// The marks of the program image at the start of the stream; raises
// EReadError when it is too short to hold them.
TMarks Read(TStream& Program);
// The marks of a program file, opened for reading while others may read and
// write it.
TMarks Read(const std::string& ProgramFile);

// Writes the marks into the program image at the start of the stream.
void Write(TStream& Program, const TMarks& Marks);

// The data the program file carries, the stream at its start; the file
// BesideFile when the program's marks say that it carries none.
std::unique_ptr<TFileStream> OpenData(const std::string& ProgramFile, const std::string& BesideFile);

}  // namespace ProgramMarks
