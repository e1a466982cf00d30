#include "UninstallRun.h"

#include "SelfDeleteBatch.h"

#include "common/FileEnumerator.h"
#include "common/FileSystem.h"
#include "common/PathUtils.h"
#include "common/ProgramFile.h"
#include "common/Registry.h"
#include "common/TextUtils.h"
#include "config/SetupInstaller.h"
#include "data/OwnableKeys.h"
#include "data/Uninstaller.h"
#include "desktop/MessageDialog.h"
#include "desktop/ResourceStrings.h"
#include "desktop/StringIds.h"

#include <set>

#include <windows.h>

namespace {

std::string FormatWith(const std::string& Format, const std::string& Value)
{
    return ReplaceFirst(Format, "%s", Value);
}

}  // namespace

TSetupUninstaller::TSetupUninstaller() : Uninstaller(std::make_unique<TUninstaller>())
{
    ProductName.assign(Uninstaller->ExtraData.begin(), Uninstaller->ExtraData.end());
}

void TSetupUninstaller::Run(HWND Owner)
{
    if (!HasAdminRights()) {
        MessageDlg(FormatWith(LoadResString(SUninstallRightsRequired), ProductName),
                   TMsgDlgType::Warning, Owner);
        return;
    }
    std::string Shown = ProductName;
    if (Uninstaller->Version.Major > 0)
        Shown += " " + Uninstaller->Version.AsString();
    if (MessageDlg(FormatWith(LoadResString(SUninstallConfirm), Shown), TMsgDlgType::Confirmation,
                   Owner) != TModalResult::Yes)
        return;
    if (Uninstaller->Uninstall())
        MessageDlg(LoadResString(SUninstallComplete), TMsgDlgType::Information, Owner);
    else
        MessageDlg(FormatWith(LoadResString(SUninstallIncomplete), ProductName),
                   TMsgDlgType::Information, Owner);
    Uninstaller->DeleteSelf();
}

TUninstaller::TUninstaller()
{
    DeferredFolders.push_back(ExeFolder());
    UninstallData::TRecord Record = ReadOwnUninstallData();
    Log = std::move(Record.Log);
    Version = Record.Version;
    ExtraData = std::move(Record.ExtraData);
}

bool TUninstaller::Uninstall()
{
    Failed = false;
    // A bundle extracts a component line that names no item in every pass:
    // its files are logged once per pass, and a folder that the first pass
    // created is logged as existing by the later ones. A line naming a file
    // or folder already gone in this replay is passed over, so that the
    // repeat counts as no failure.
    std::set<std::string> Gone;
    for (auto Line = Log.rbegin(); Line != Log.rend(); ++Line) {
        if (Line->empty())
            continue;
        const auto Kind = static_cast<TLogKind>((*Line)[0]);
        const std::string Path = Line->substr(1);
        const bool OnDisk = IsOnDisk(Kind);
        // The install run logs full paths only. Any other line would be taken
        // relative to the folder the uninstaller happens to run in (a tree
        // line without a path would empty it): it is never replayed, and
        // counts as an item not removed (a folder that existed before never
        // counts).
        if (OnDisk && !IsAbsolutePath(Path)) {
            if (Kind != lkExistingFolder)
                CheckResult(false);
            continue;
        }
        if (OnDisk && Gone.count(Path))
            continue;
        switch (Kind) {
        case lkClassesKey: DeleteRegistryKey(HKEY_CLASSES_ROOT, Path); break;
        case lkFolder: RemoveFolder(Path); break;
        case lkExistingFolder: RemoveExistingFolder(Path); break;
        case lkFile: DeleteLoggedFile(Path); break;
        case lkMachineKey: DeleteRegistryKey(HKEY_LOCAL_MACHINE, Path); break;
        case lkTree: RemoveFolderFiles(Path); break;
        case lkUserKey: DeleteRegistryKey(HKEY_CURRENT_USER, Path); break;
        default: break;
        }
        if (OnDisk && !PathExists(Path))
            Gone.insert(Path);
    }
    return !Failed;
}

void TUninstaller::CheckResult(bool Succeeded)
{
    if (!Succeeded)
        Failed = true;
}

void TUninstaller::DeleteLoggedFile(const std::string& Path)
{
    CheckResult(DeleteFileA(Path.c_str()) != 0);
}

void TUninstaller::RemoveFolder(const std::string& Path)
{
    // The running program's folder and its parents cannot go while it runs.
    const std::string Own = ExeFolder();
    if (DirectoryExists(Path) && Path.size() <= Own.size() &&
        CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Path.data(), static_cast<int>(Path.size()),
                       Own.data(), static_cast<int>(Path.size())) == CSTR_EQUAL) {
        DeferredFolders.push_back(Path);
        return;
    }
    CheckResult(RemoveDirectoryA(Path.c_str()) != 0);
}

void TUninstaller::RemoveExistingFolder(const std::string& Path)
{
    RemoveDirectoryA(Path.c_str());
}

void TUninstaller::RemoveFolderFiles(const std::string& Path)
{
    const std::string Folder = AddBackslash(Path);
    TFileEnumerator Files(Folder + "*.*", faAnyFile);
    while (Files.Next())
        if (!Files.HasAttribute(faDirectory))
            DeleteFileA((Folder + Files.Name()).c_str());
    RemoveFolder(Path);
}

void TUninstaller::DeleteRegistryKey(HKEY Root, const std::string& Key)
{
    // A damaged log must not take keys that no installation owns.
    if (!IsOwnableRegistryKey(Key))
        return;
    TRegistry(Root).DeleteKey(Key);
}

void TUninstaller::DeleteSelf()
{
    StartSelfDeleteBatch(ProgramFileName(), DeferredFolders);
}
