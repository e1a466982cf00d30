/*
 * Answers questions about uninstallers: whether the running program is one, what data it or
 * another program file carries, which programs the registry lists, and whether a logged item still
 * exists. Failures while reading the program's own data escape, while those for another file
 * become a result value.
 */
#include "Uninstaller.h"

#include "OwnableKeys.h"
#include "ProgramMarks.h"
#include "common/Exceptions.h"
#include "common/FileSystem.h"
#include "common/PathUtils.h"
#include "common/ProgramFile.h"
#include "common/Registry.h"
#include "common/Stream.h"
#include "common/TextUtils.h"

#include <memory>

bool IsUninstaller()
{
    return ProgramMarks::Read(ProgramFileName()).Uninstaller;
}

UninstallData::TRecord ReadOwnUninstallData()
{
    const std::unique_ptr<TFileStream> File =
        ProgramMarks::OpenData(ProgramFileName(), ExeFolder() + "Uninstall.dat");
    return UninstallData::Read(*File);
}

TUninstallerData ReadUninstallerData(const std::string& File, UninstallData::TRecord& Record)
{
    try {
        TFileStream Program(File, FileMode::OpenRead);
        // The inner try separates a file that opened but gave no usable data, which is Foreign,
        // from one that failed to open, which is Held.
        try {
            return UninstallData::ReadCarried(Program, Record) ? TUninstallerData::Read : TUninstallerData::Foreign;
        } catch (const Exception&) {
            return TUninstallerData::Foreign;
        }
    } catch (const EFOpenError&) {
        return TUninstallerData::Held;
    }
}

void ListUninstallEntries(TLogLines& Names, TLogLines& Commands)
{
    TRegistry List(HKEY_LOCAL_MACHINE);
    if (!List.OpenKeyReadOnly(UninstallListKey))
        return;
    for (const std::string& Name : List.GetKeyNames()) {
        TRegistry Entry(HKEY_LOCAL_MACHINE);
        std::string Command;
        // Entries without a readable UninstallString are skipped in both lists, so Names[i] and
        // Commands[i] belong together.
        if (Entry.OpenKeyReadOnly(UninstallEntryKey(Name)) && Entry.ReadString("UninstallString", Command)) {
            Names.push_back(Name);
            Commands.push_back(Unquoted(Command));
        }
    }
}

HKEY LogKeyRoot(char Kind)
{
    // Any letter other than the user and classes ones falls through to HKEY_LOCAL_MACHINE.
    return Kind == lkUserKey ? HKEY_CURRENT_USER : Kind == lkClassesKey ? HKEY_CLASSES_ROOT : HKEY_LOCAL_MACHINE;
}

bool LoggedItemExists(const std::string& Line)
{
    const std::string Text = Line.substr(1);
    if (IsOnDisk(static_cast<TLogKind>(Line[0])))
        return !IsAbsolutePath(Text) || PathExists(Text);
    return TRegistry(LogKeyRoot(Line[0])).OpenKeyReadOnly(Text);
}
