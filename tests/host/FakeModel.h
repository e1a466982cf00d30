// A model whose machine is a set of fixtures: registry values and sub keys,
// files, component sizes, uninstallers and typical Windows folders.
#pragma once

#include "common/DateUtils.h"
#include "common/PathUtils.h"
#include "common/TextUtils.h"
#include "config/SetupIni.h"
#include "config/SetupModel.h"
#include "data/OwnableKeys.h"

#include <map>
#include <set>
#include <string>

// Answers the questions that TSetupModel asks of the machine from maps and sets that a test fills.
// Fill the fixtures before Load, because detection reads them there; change Answers, Config or
// Machine after it, then ask for the plan. An entry that is missing means an absent item, a size
// of 0 or an empty list, except where a set names the exceptions, as Gone and UncreatableFolders
// do.
class TFakeModel : public TSetupModel {
public:
    TProgramVersion Version;
    // A fixed date keeps results the same on whichever day the tests run.
    int32_t FileDate = DateTimeToDosDateTime(EncodeDateTime({2024, 5, 6, 0, 0, 0, 0}));
    std::string BundleInfo;
    // "M\key" or "U\key" -> value name -> text; sub keys listed explicitly.
    std::map<std::string, std::map<std::string, std::string>> Registry;
    // Uses the same keys as Registry but is not derived from it: a key with values has no sub keys
    // until it is listed here as well.
    std::map<std::string, TStringList> SubKeys;
    std::set<std::string> Files;
    std::map<std::string, int64_t> Sizes;
    std::map<std::string, TStringList> Paths;  // a component's files and folders ("x\\")
    std::string ShellCommonFiles = "C:\\Program Files\\Common Files";
    bool HasUserName = true;
    // Without entries no folder exists and every folder can be created.
    std::set<std::string> ExistingFolders, UncreatableFolders;

    TFakeModel() { Version.SetAsString("2.01"); }

    const TProgramVersion& ProductVersion() const override { return Version; }
    int32_t SetupFileDate() const override { return FileDate; }

    // The configuration, then detection, as Setup starts.
    void Load(const std::string& Ini, const std::string& License = "Licence")
    {
        LoadConfiguration(SplitLines(Ini), SplitLines(License));
        Detect();
    }
    using TSetupModel::ApplySetupIni;

    // Cases that differ from a loaded model in a value change it in place.
    using TSetupModel::Answers;
    using TSetupModel::Config;
    using TSetupModel::Machine;
    // Declaring these overloads would hide the base class's functions of the same names; the using
    // declarations above keep both sets callable.
    TSetupConfig& Config() { return FConfig; }
    TMachineState& Machine() { return FMachine; }
    TAnswers& Answers() { return FAnswers; }

protected:
    TStringList LoadBundleInfoLines() override { return SplitLines(BundleInfo); }
    // Builds the key under which Registry and SubKeys are searched: LocalMachine with
    // "\Software\VST" gives "M\software\vst". Fixtures have to be written in that form, with a
    // capital prefix and the rest in lower case, or they are not found.
    static std::string At(TRegistryRoot Root, const std::string& Key)
    {
        // "\Software\X" and "Software\X" name the same key.
        const std::string Relative = !Key.empty() && Key[0] == '\\' ? Key.substr(1) : Key;
        const char* Prefix = Root == TRegistryRoot::LocalMachine     ? "M\\"
                             : Root == TRegistryRoot::LocalMachine32 ? "M32\\"
                                                                     : "U\\";
        return Prefix + LowerCaseAscii(Relative);
    }
    // Value names are compared with their letter case, unlike keys. Value is left untouched when
    // the key or the name is missing.
    bool ReadRegistryString(TRegistryRoot Root, const std::string& Key, const char* Name,
                            std::string& Value) const override
    {
        const auto K = Registry.find(At(Root, Key));
        if (K == Registry.end())
            return false;
        const auto V = K->second.find(Name);
        if (V == K->second.end())
            return false;
        Value = V->second;
        return true;
    }
    bool ReadRegistrySubKeys(TRegistryRoot Root, const std::string& Key,
                             TStringList& Names) const override
    {
        const auto K = SubKeys.find(At(Root, Key));
        if (K == SubKeys.end())
            return false;
        Names = K->second;
        return true;
    }
    bool FileExists(const std::string& Path) const override { return Files.count(Path) > 0; }
    bool CanCreateFolder(const std::string& Path) const override { return UncreatableFolders.count(Path) == 0; }
    bool FolderExists(const std::string& Path) const override { return ExistingFolders.count(Path) > 0; }
    // Compares the text only, ignoring ASCII case and a closing backslash; "C:\A" and "c:\a\" are
    // the same folder.
    bool IsSameFolder(const std::string& A, const std::string& B) const override
    {
        return SameTextAscii(AddBackslash(A), AddBackslash(B));
    }
    int64_t ComponentSize(const std::string& Folder) const override
    {
        const auto S = Sizes.find(Folder);
        return S == Sizes.end() ? 0 : S->second;
    }
    TStringList ComponentPaths(const std::string& Folder) const override
    {
        const auto P = Paths.find(Folder);
        return P == Paths.end() ? TStringList() : P->second;
    }
    std::string ProgramFilesFolder() const override { return "C:\\Program Files"; }
    std::string CommonFilesFolder() const override { return "C:\\Program Files\\Common Files"; }
    std::string ShellCommonFilesFolder() const override { return ShellCommonFiles; }
    std::string ShellCommonFilesX86Folder() const override { return "C:\\Program Files (x86)\\Common Files"; }
    std::string AppDataFolder() const override { return "C:\\Users\\me\\AppData"; }
    std::string DocumentsFolder() const override { return "C:\\Users\\me\\Documents"; }
    std::string ProgramsFolder() const override { return "C:\\Users\\me\\Start Menu\\Programs"; }
    std::string DesktopFolder() const override { return "C:\\Users\\me\\Desktop"; }
    std::string CommonProgramsFolder() const override { return "C:\\ProgramData\\Start Menu\\Programs"; }
    std::string CommonDesktopFolder() const override { return "C:\\Users\\Public\\Desktop"; }
    // The name is filled in even when the result is false, so a caller that ignores the result
    // shows up with "me".
    bool CurrentUserName(std::string& Name) const override
    {
        Name = "me";
        return HasUserName;
    }
    TUninstallerFile ReadUninstallerFile(const std::string& Path) const override
    {
        const auto U = Uninstallers.find(Path);
        return U == Uninstallers.end() ? TUninstallerFile() : U->second;
    }

    // The list of installed programs: the sub keys of the list's key in
    // Registry and SubKeys, with their UninstallString.
    void ReadUninstallList(TStringList& Names, TStringList& Commands) const override
    {
        // At has put "M\" in front of this key. It is cut off again below with substr(2), because
        // ReadRegistryString calls At itself and would add a second prefix.
        const std::string List = At(TRegistryRoot::LocalMachine, UninstallListKey);
        const auto K = SubKeys.find(List);
        if (K == SubKeys.end())
            return;
        for (const std::string& Name : K->second) {
            std::string Command;
            // A sub key without an UninstallString is skipped in both lists, so that Names and
            // Commands keep matching by index.
            if (ReadRegistryString(TRegistryRoot::LocalMachine, List.substr(2) + "\\" + Name, "UninstallString",
                                   Command)) {
                Names.push_back(Name);
                Commands.push_back(Unquoted(Command));
            }
        }
    }

    bool LoggedItemExists(const std::string& Line) const override { return Gone.count(Line) == 0; }
    // Finds links directly in Folder, not in its subfolders. Folder has to end with a backslash,
    // since any backslash after its length rules a link out. The folder is compared by exact
    // letter case, the target without it, and the result is sorted by path because Links is a map.
    TStringList LinksTo(const std::string& Folder, const std::string& Target) const override
    {
        TStringList Found;
        for (const auto& [Link, LinkTarget] : Links)
            if (Link.compare(0, Folder.size(), Folder) == 0 && Link.find('\\', Folder.size()) == std::string::npos &&
                SameTextAscii(LinkTarget, Target))
                Found.push_back(Link);
        return Found;
    }

public:
    // Found by the exact spelling of the path, letter case included.
    std::map<std::string, TUninstallerFile> Uninstallers;
    std::set<std::string> Gone;                // log lines whose item is no longer there
    std::map<std::string, std::string> Links;  // link file -> target
};

// The text ends inside [Setup], so what a test appends either continues that section or opens its
// own. With version 2.01 the %d becomes 2.
inline const char* const MinimalIni =
    "[Setup]\nProductName=Brindle Echo\nRegistryRoot=Software\\Brindle\\Echo\nDefaultFolder=Brindle\\Echo %d\n";
