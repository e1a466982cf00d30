// The install plan: every action of an installation with the model's current
// answers, worked out before anything on the machine changes. The install run
// carries it out in this order; `mksetup plan` prints it.
#pragma once

#include "SetupModel.h"
#include "data/UninstallRegistration.h"

#include <cstdint>
#include <string>
#include <vector>

// A top-level folder of the setup data copied into a full path: one
// [Components] line in one pass (a selected bundle item's, or the product's).
struct TComponentCopy {
    std::string Folder;
    std::string Destination;
    bool Overwrite = true;       // false: [ComponentsOptions] NoOverwrite keeps existing files
    bool RenameForVst3 = false;  // a VST 3 destination: "x.dll" lands as "x.vst3"
    int32_t FileDate = 0;        // DOS date and time; 0: the setup data's own
    int64_t Size = 0;            // bytes of the folder's files
    // Full paths of what the copy puts in place, as the extraction names
    // them: folders (ending in a backslash) and files.
    std::vector<std::string> Targets;
};

// An entry point called once the files are in place.
struct TLibraryCall {
    std::string Path;
    std::string Entry;
};

enum class TRegistryAction {
    LogKey,       // record the key for the uninstaller; no value
    WriteString,
    WriteDword,
};

struct TRegistryWrite {
    TRegistryAction Action = TRegistryAction::WriteString;
    TRegistryRoot Root = TRegistryRoot::CurrentUser;
    std::string Key;
    std::string Name;
    std::string Text;    // WriteString
    int32_t Number = 0;  // WriteDword
};

enum class TShortcutFolder { Programs, Desktop };

// A link Folder + LinkName + ".lnk" to Target, which replaces the folder's
// links to the same target (Replaces).
struct TShortcut {
    TShortcutFolder Kind = TShortcutFolder::Programs;
    std::string Folder;  // ends in a backslash
    std::string LinkName;
    std::string Target;  // a full path
    // The end of Folder below the shell folder, which the run creates and
    // logs (ending in a backslash); empty when the link goes into the shell
    // folder itself.
    std::string OwnFolders;
    // The links in Folder to Target today, full paths: deleted first.
    std::vector<std::string> Replaces;
};

struct TInstallPlan {
    int64_t RequiredSpace = 0;
    std::vector<TComponentCopy> Copies;
    std::vector<TLibraryCall> LibraryCalls;
    std::vector<TRegistryWrite> Registry;
    std::vector<TShortcut> Shortcuts;
    TUninstallRegistration Uninstaller;
    // Lines of the earlier uninstaller's log (carried ones: this product's)
    // whose item stands where this installation puts one of the other kind:
    // a file where a folder goes (a single-file VST 3 plug-in replaced by a
    // bundle of the same name), or a folder where a file goes. The run
    // removes them, from the last line up, before the copies; they are not
    // carried.
    TLogLines Replaced;

    // The bytes that the copies extract: a bundle's lines once per pass.
    int64_t CopySize() const;
};
