#include "desktop/ApplicationError.h"

#include "common/PathUtils.h"
#include "common/ProgramFile.h"
#include "common/TextUtils.h"
#include "desktop/MessageDialog.h"

#include <cstdint>

namespace {

// C++ exceptions do not record where they were raised; the nearest code
// address in the module is the place that reports it, the return address of
// the public Show... function.
void ShowReport(const std::string& ClassName, const std::string& Message, void* Address)
{
    const bool EndsWithStop = !Message.empty() && Message.back() == '.';
    // The address with all digits of a pointer.
    const std::string Text = "Exception " + ClassName + " in module " + ExtractFileName(ProgramFileName()) +
                             " at " + HexDigits(reinterpret_cast<uintptr_t>(Address), 2 * sizeof(void*)) +
                             ".\r\n" + Message + (EndsWithStop ? "" : ".") + "\r\n";
    MessageBoxA(nullptr, Text.c_str(), "Application Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

}  // namespace

void ShowApplicationError(const Exception& E)
{
    ShowReport(E.ClassName(), E.Message, __builtin_return_address(0));
}

void ShowException(const std::string& Message, const std::string& Title, HWND Owner)
{
    // Compared as bytes of the code page: letters, digits and "?" get a stop,
    // "!" and ")" do not.
    const bool AddStop = !Message.empty() && static_cast<unsigned char>(Message.back()) > '.';
    MessageBoxA(Owner, WithCrLf(AddStop ? Message + "." : Message).c_str(), Title.c_str(),
                MB_OK | MB_ICONSTOP);
}
