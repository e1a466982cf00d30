/*
 * Reads and writes two adjacent 32-bit words at a fixed offset of a program image, and opens the
 * setup data where the first word says. IsProgramImage, Read and Write seek by themselves, so they
 * move the position of the caller's stream.
 */
#include "ProgramMarks.h"

#include "common/Stream.h"

namespace ProgramMarks {

namespace {

constexpr int32_t UninstallerFlag = 1;

}  // namespace

bool IsProgramImage(TStream& Stream)
{
    // Zeroed, so a stream shorter than two bytes compares as no image.
    char Magic[2] = {};
    Stream.SetPosition(0);
    Stream.Read(Magic, sizeof Magic);
    return Magic[0] == 'M' && Magic[1] == 'Z';
}

TMarks Read(TStream& Program)
{
    TMarks Marks;
    Program.SetPosition(Position);
    Marks.DataOffset = Program.ReadInt32();
    Marks.Uninstaller = Program.ReadInt32() == UninstallerFlag;
    return Marks;
}

TMarks Read(const std::string& ProgramFile)
{
    TFileStream File(ProgramFile, FileMode::OpenRead);
    return Read(File);
}

void Write(TStream& Program, const TMarks& Marks)
{
    Program.SetPosition(Position);
    Program.WriteInt32(Marks.DataOffset);
    Program.WriteInt32(Marks.Uninstaller ? UninstallerFlag : 0);
}

std::unique_ptr<TFileStream> OpenData(const std::string& ProgramFile, const std::string& BesideFile)
{
    auto File = std::make_unique<TFileStream>(ProgramFile, FileMode::OpenRead);
    const TMarks Marks = Read(*File);
    if (Marks.CarriesData()) {
        File->SetPosition(Marks.DataOffset);
        return File;
    }
    // Closes the program file before the other file is opened.
    File.reset();
    return std::make_unique<TFileStream>(BesideFile, FileMode::OpenRead);
}

}  // namespace ProgramMarks
