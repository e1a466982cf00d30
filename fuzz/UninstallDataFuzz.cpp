// The uninstall data reader on arbitrary bytes. A record it accepts must come
// back unchanged when written and read again: what the uninstaller reads is
// what the installer wrote.
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "data/UninstallData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    UninstallData::TRecord Record;
    try {
        TMemoryStream Stream(std::vector<uint8_t>(Data, Data + Size));
        Record = UninstallData::Read(Stream);
    } catch (const Exception&) {
        return 0;
    }
    Record.Version.AsString();
    TMemoryStream Copy;
    UninstallData::Write(Copy, Record.Version, Record.Log,
                         std::string(Record.ExtraData.begin(), Record.ExtraData.end()));
    Copy.SetPosition(0);
    const UninstallData::TRecord Again = UninstallData::Read(Copy);
    const TProgramVersion &A = Record.Version, &B = Again.Version;
    if (A.Major != B.Major || A.Minor != B.Minor || A.Release != B.Release || A.Beta != B.Beta ||
        A.PressPreview != B.PressPreview || Again.Log != Record.Log ||
        Again.ExtraData != Record.ExtraData)
        __builtin_trap();
    return 0;
}
