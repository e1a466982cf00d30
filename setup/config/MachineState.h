// What detection (TSetupModel::Detect) finds on the machine: an earlier
// installation of the product, the folders that the answers start from,
// and which plug-in formats the setup data carries.
#pragma once

#include "common/ProgramVersion.h"

#include <optional>
#include <string>

struct TMachineState {
    // The latest installation of this or an older major version whose
    // [InstalledFiles] are in place.
    bool IsInstalled = false;
    TProgramVersion InstalledVersion;
    std::string InstalledVersionKey;
    std::string InstalledLocation;  // ends in a backslash
    std::string InstalledOwner;
    // The formats that the earlier installation of a product with CLAP, AAX
    // or 32-bit plug-ins chose; unset where it kept no choice.
    std::optional<bool> Vst3Chosen, ClapChosen, AaxChosen, X86Chosen;

    std::string ApplicationDataFolder;
    std::string MyDocumentsFolder;
    // The destination: the earlier installation's folder of this major
    // version, else the default folder below Program Files.
    std::string ProgramFolder;
    // The plug-in folders: the hosts' own where they name one, else the
    // usual ones (VST 2: the earlier installation's choice, else none).
    std::string VstPluginFolder;
    std::string Vst3PluginFolder;
    std::string DigiPluginFolder;
    std::string ClapPluginFolder;
    std::string AaxPluginFolder;
    std::string Vst3PluginFolder32;
    std::string VstPluginFolder32;
    // The earlier installation's owner, else the user's name.
    std::string OwnerName;

    // Whether the setup data has components of each format; for VST 3 in a
    // bundle, the items that have them when not all do.
    bool Vst3Available = false;
    std::string Vst3ItemList;
    bool ClapAvailable = false;
    bool AaxAvailable = false;
    bool X86Available = false;  // 32-bit VST 2 or VST 3 plug-ins beside the 64-bit ones
};
