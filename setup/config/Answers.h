// The user's answers: the wizard's pages, or the command line of /S and
// /PASSIVE. Detection starts them from what it found and from the choices
// that the earlier installation kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TMachineState;

struct TAnswers {
    std::string ProgramFolder;  // the destination, ending in a backslash
    std::string VstPluginFolder;
    bool VstPluginInstall = true;
    std::string Vst3PluginFolder;
    bool Vst3PluginInstall = true;
    std::string DigiPluginFolder;
    bool DigiPluginInstall = true;
    // CLAP and AAX: 64-bit formats, each in its folder of Common Files,
    // switched as VST 3 is.
    std::string ClapPluginFolder;
    bool ClapPluginInstall = true;
    std::string AaxPluginFolder;
    bool AaxPluginInstall = true;
    // 32-bit VST 2 and VST 3 plug-ins beside the 64-bit ones, for 32-bit
    // hosts: the 32-bit programs' VST 3 folder and their VST 2 folder. Off
    // unless the user asks for them.
    std::string Vst3PluginFolder32;
    std::string VstPluginFolder32;
    bool X86PluginInstall = false;
    std::string OwnerName;
    uint8_t SelectedShortcuts = 0;  // scStartMenu, scDesktop
    // The links go into the Start menu and desktop of all users, not the
    // installing user's (a deployment tool runs Setup as SYSTEM).
    bool AllUsers = false;
    // By the bundle items' index in the configuration.
    std::vector<bool> SelectedItems;

    // The destination as the Destination page takes it: with a backslash at the end.
    void SetProgramFolder(const std::string& Path);
    bool ItemSelected(size_t Index) const { return Index < SelectedItems.size() && SelectedItems[Index]; }
    bool AnyItemSelected() const;
};

// The answers before the user gives any: the folders found, every bundle
// item and every format offered, but those the earlier installation left
// out and the 32-bit plug-ins.
TAnswers InitialAnswers(const TMachineState& Machine, size_t BundleItemCount);
