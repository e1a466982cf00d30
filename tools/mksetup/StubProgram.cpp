/*
 * Loads a whole program file into memory and refuses it, with the path and the reason, unless an
 * installer can be made of it.
 */
#include "StubProgram.h"

#include "Packer.h"

#include "common/PeImage.h"
#include "common/Stream.h"
#include "data/ProgramMarks.h"

std::vector<uint8_t> ReadStubProgram(const std::string& Path)
{
    TFileStream File(Path, FileMode::OpenRead);
    TMemoryStream Image(std::vector<uint8_t>(static_cast<size_t>(File.Size())));
    File.ReadBuffer(Image.Data().data(), Image.Data().size());
    const std::string Refused = Path + ": --stub takes the bare Setup.exe, the installer program without setup "
                                       "data; this is ";
    uint16_t Characteristics;
    if (!PeImage::ReadCharacteristics(Image, Characteristics))
        throw EPackError(Refused + "no Windows program");
    // This goes before the next test because a DLL carries the executable flag too and would pass
    // it.
    if (Characteristics & PeImage::DllFlag)
        throw EPackError(Refused + "a DLL");
    if (!(Characteristics & PeImage::ExecutableImageFlag))
        throw EPackError(Refused + "no executable program");
    const ProgramMarks::TMarks Marks = ProgramMarks::Read(Image);
    if (Marks.Uninstaller)
        throw EPackError(Refused + "an uninstaller");
    if (Marks.CarriesData())
        throw EPackError(Refused + "an installer that already carries setup data");
    // The program's size becomes the offset of the setup data, which is kept as a signed 32-bit
    // number.
    if (Image.Data().size() > INT32_MAX)
        throw EPackError(Path + ": too large");
    return std::move(Image.Data());
}
