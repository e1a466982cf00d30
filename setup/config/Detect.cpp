// Detection: what the machine holds for the product, asked through the
// model's virtual functions, and the answers that start from it.
#include "SetupModel.h"

#include "SetupIni.h"
#include "common/Exceptions.h"
#include "common/PathUtils.h"
#include "common/TextUtils.h"

#include <memory>
#include <type_traits>
#include <utility>

// The order matters. FindPreviousVersion sets the version key under which later steps read stored
// values, and FindProgramFolder may take IsInstalled back, so it must run before the steps that
// test it.
void TSetupModel::Detect()
{
    // Rebuilt in place, as the configuration is (LoadConfiguration).
    static_assert(std::is_nothrow_default_constructible_v<TMachineState>);
    // Between these two calls FMachine holds no live object; a constructor that threw would leave
    // a destroyed member behind, which the assertion rules out.
    std::destroy_at(&FMachine);
    std::construct_at(&FMachine);
    FMachine.ApplicationDataFolder = AppDataFolder();
    FMachine.MyDocumentsFolder = DocumentsFolder();
    FindPreviousVersion();
    FindProgramFolder();
    FindPluginFolders();
    FindOwnerName();
    // A component's folder name expands as the answers would have it.
    FAnswers = InitialAnswers(FMachine, BundleItemCount());
    FindAvailableFormats();
    FindFormatChoices();
    // Built again because FindFormatChoices has just filled in the stored choices that
    // InitialAnswers reads.
    FAnswers = InitialAnswers(FMachine, BundleItemCount());
}

void TSetupModel::FindPreviousVersion()
{
    // Picks the highest version whose major number is not above this product's: with 1.5, 2.0 and
    // 4.1 registered, a product of major version 3 finds 2.0.
    TStringList Names;
    if (!ReadRegistrySubKeys(TRegistryRoot::LocalMachine, FConfig.RegistryRoot, Names))
        return;
    for (const std::string& Name : Names) {
        std::string Text;
        if (!ReadRegistryString(TRegistryRoot::LocalMachine, RegistryPath(Name), "VersionString", Text))
            Text.clear();
        // A key without a version string is judged by its own name; if that is no version either,
        // the key is skipped.
        if (Text.empty())
            Text = Name;
        TProgramVersion Found;
        try {
            Found.SetAsString(Text);
        } catch (const EProgramVersionError&) {
            continue;
        }
        // Minor versions are not limited here: a newer release of the same major version must be
        // found for CheckDestination to ask about a downgrade.
        if (Found.Major <= ProductVersion().Major && Found.Compare(FMachine.InstalledVersion) > 0) {
            FMachine.InstalledVersion = Found;
            FMachine.IsInstalled = true;
        }
    }
    if (FMachine.IsInstalled)
        FMachine.InstalledVersionKey =
            FormatVersionKey(FMachine.InstalledVersion.Major, FMachine.InstalledVersion.Minor);
}

void TSetupModel::FindProgramFolder()
{
    TMachineState& M = FMachine;
    M.ProgramFolder = AddBackslash(ProgramFilesFolder()) + FConfig.DefaultFolderOfVersion;
    if (!M.IsInstalled)
        return;
    if (!ReadRegistryString(TRegistryRoot::LocalMachine, RegistryPath(M.InstalledVersionKey), "Location",
                            M.InstalledLocation))
        M.InstalledLocation.clear();
    if (!M.InstalledLocation.empty()) {
        const std::string Major = std::to_string(M.InstalledVersion.Major);
        // The lines read "major=file". Each file listed for the installed major version must
        // exist, or the registered location counts as gone.
        for (const std::string& Line : FConfig.InstalledFiles) {
            if (Line.find('=') == std::string::npos || LineName(Line) != Major)
                continue;
            if (!FileExists(AddBackslash(M.InstalledLocation) + LineValue(Line))) {
                M.InstalledLocation.clear();
                break;
            }
        }
    }
    // InstalledVersion and its key keep their values here, so readers must test IsInstalled before
    // they use them.
    if (M.InstalledLocation.empty()) {
        M.IsInstalled = false;
        return;
    }
    M.InstalledLocation = AddBackslash(M.InstalledLocation);
    // The same major version is updated where it is; another one keeps the default folder set
    // above, so both can stay installed.
    if (ProductVersion().Major == M.InstalledVersion.Major)
        M.ProgramFolder = M.InstalledLocation;
}

void TSetupModel::FindPluginFolders()
{
    TMachineState& M = FMachine;
    M.DigiPluginFolder = AddBackslash(CommonFilesFolder()) + "Digidesign\\DAE\\Plug-Ins";
    // Cleared on failure, so that an empty folder alone means "not found" in the test that
    // follows.
    if (!ReadRegistryString(TRegistryRoot::LocalMachine, "Software\\Vst", "VstPluginsPath", M.VstPluginFolder))
        M.VstPluginFolder.clear();
    // Without a host's folder, the one the user chose for the earlier installation.
    if (M.VstPluginFolder.empty() && M.IsInstalled &&
        !ReadRegistryString(TRegistryRoot::LocalMachine, RegistryPath(M.InstalledVersionKey), VstFolderValue,
                            M.VstPluginFolder))
        M.VstPluginFolder.clear();
    const std::string CommonFiles = AddBackslash(ShellCommonFilesFolder());
    M.Vst3PluginFolder = CommonFiles + "VST3";
    M.ClapPluginFolder = CommonFiles + "CLAP";
    M.AaxPluginFolder = CommonFiles + "Avid\\Audio\\Plug-Ins";
    M.Vst3PluginFolder32 = AddBackslash(ShellCommonFilesX86Folder()) + "VST3";
    // Unlike the 64-bit folder, this one has no fall-back to the earlier installation and may stay
    // empty.
    if (!ReadRegistryString(TRegistryRoot::LocalMachine32, "Software\\Vst", "VstPluginsPath", M.VstPluginFolder32))
        M.VstPluginFolder32.clear();
}

void TSetupModel::FindAvailableFormats()
{
    TMachineState& M = FMachine;
    if (!FConfig.IsBundle) {
        M.Vst3Available = HasVst3Components(nullptr);
    } else {
        // The list names the items with VST 3 only when others lack it: if A and C of three items
        // have it, it reads "A, C"; if all three do, it is emptied.
        bool All = true;
        for (const auto& Item : FConfig.BundleItems) {
            if (HasVst3Components(Item.get())) {
                if (!M.Vst3ItemList.empty())
                    M.Vst3ItemList += ", ";
                M.Vst3ItemList += Item->Name;
                M.Vst3Available = true;
            } else {
                All = false;
            }
        }
        if (All)
            M.Vst3ItemList.clear();
    }
    M.ClapAvailable = HasComponentsIn("$ClapPluginFolder");
    M.AaxAvailable = HasComponentsIn("$AaxPluginFolder");
    M.X86Available = HasComponentsIn("$Vst3PluginFolder32") || HasComponentsIn("$VstPluginFolder32");
}

void TSetupModel::FindFormatChoices()
{
    if (!FMachine.IsInstalled || !HasModernFormats())
        return;
    const std::pair<const char*, std::optional<bool> TMachineState::*> Choices[] = {
        {Vst3ChoiceValue, &TMachineState::Vst3Chosen},
        {ClapChoiceValue, &TMachineState::ClapChosen},
        {AaxChoiceValue, &TMachineState::AaxChosen},
        {X86ChoiceValue, &TMachineState::X86Chosen}};
    // Any value but "0" and "1" leaves the optional empty, and InitialAnswers then uses its
    // default for that format.
    for (const auto& [Name, Chosen] : Choices) {
        std::string Value;
        if (ReadRegistryString(TRegistryRoot::LocalMachine, RegistryPath(FMachine.InstalledVersionKey), Name, Value) &&
            (Value == "0" || Value == "1"))
            FMachine.*Chosen = Value == "1";
    }
}

void TSetupModel::FindOwnerName()
{
    TMachineState& M = FMachine;
    if (M.IsInstalled) {
        std::string ValueName, KeyPath;
        // Expanded with the earlier installation's version key, not the new one, since the name
        // was stored under that key.
        SplitRegistryPath(FConfig.PersonalizeOwner, M.InstalledVersionKey, nullptr, ValueName, KeyPath);
        if (!ReadRegistryString(TRegistryRoot::CurrentUser, KeyPath, ValueName.c_str(), M.InstalledOwner))
            M.InstalledOwner.clear();
    }
    // InstalledOwner keeps what was stored, while OwnerName may fall back to the current user's
    // name. If both are missing it stays empty, which CheckOwner refuses when the page asks for a
    // name.
    M.OwnerName = M.InstalledOwner;
    if (M.OwnerName.empty() && !CurrentUserName(M.OwnerName))
        M.OwnerName.clear();
}
