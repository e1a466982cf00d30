// The command line of Setup.exe and of its uninstaller copy: /S runs without
// any window, with the wizard's answers given as options, and /? lists them.
// Option names follow the common installer conventions: "/NAME=value", names
// in any case, and "/D=folder" last, taking the rest of the line as it is;
// "/D=folder" may also be quoted whole or after "=", as tools that quote each
// argument write it.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A plug-in folder answer: a folder, or "none" for no plug-ins of that kind.
struct TFolderAnswer {
    bool Given = false;
    bool None = false;
    std::string Folder;
};

struct TCommandLine {
    bool Silent = false;
    // /PASSIVE: the Copy page alone, with the answers of the line, no question
    // and no box; for installations that a user watches.
    bool Passive = false;
    bool Help = false;
    // Whether any argument asks for a run without windows, in this
    // installer's spelling (/S) or in another's (/SILENT, /VERYSILENT, /Q,
    // /QUIET, -s): then no box ever appears, whatever else the line holds.
    bool AsksSilent = false;
    // Why the line cannot be taken; empty when it can.
    std::string Error;
    // Whether any option answers a question of the wizard (the uninstaller has none).
    bool Answers = false;
    std::string LogFile;
    std::string Destination;
    TFolderAnswer Vst2, ProTools;
    std::optional<bool> Vst3, Clap, Aax, X86, StartMenu, Desktop, AllUsers;
    std::optional<std::string> Owner;
    std::optional<std::vector<std::string>> Items;
    // Yes to the destination's confirmations: over an earlier installation of
    // another major version, away from the earlier one of this major version,
    // beside another product's uninstaller.
    bool Overwrite = false, OtherFolder = false, SharedFolder = false, Downgrade = false;
};

// CommandLine as the process got it, the program's own name first (quoted
// or not).
TCommandLine ParseCommandLine(const std::string& CommandLine);
