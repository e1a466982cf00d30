#include "InstallLock.h"

#include "common/TextUtils.h"

namespace {

// A name in the global namespace, seen from every session; a user without
// the right to create one there (not an administrator) gets the session's.
HANDLE CreateProductMutex(const std::string& ProductName, bool& Existed)
{
    const std::string Name = "PluginInstaller " + ReplaceAll(ProductName, "\\", "-");
    HANDLE Mutex = CreateMutexA(nullptr, FALSE, ("Global\\" + Name).c_str());
    if (!Mutex && GetLastError() == ERROR_ACCESS_DENIED)
        Mutex = CreateMutexA(nullptr, FALSE, ("Local\\" + Name).c_str());
    Existed = Mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    return Mutex;
}

}  // namespace

TInstallLock::TInstallLock(const std::string& ProductName)
    : FMutex(CreateProductMutex(ProductName, FTaken))
{
}
