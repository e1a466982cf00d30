// Version texts as Setup.ini, BundleInfo.ini and the registry give them. A
// text that parses must show as a text that parses to the same version.
#include "common/Exceptions.h"
#include "common/ProgramVersion.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    TProgramVersion Version;
    try {
        Version.SetAsString(Text);
    } catch (const EProgramVersionError&) {
        return 0;
    }
    const std::string Shown = Version.AsString();
    TProgramVersion Again;
    Again.SetAsString(Shown);
    if (Again.AsString() != Shown || Again.Compare(Version) != 0 || Version.Compare(Again) != 0 ||
        Again.PressPreview != Version.PressPreview)
        __builtin_trap();
    return 0;
}
