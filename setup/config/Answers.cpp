/*
 * Starts the answers from the detected machine state and keeps the destination in its form with a
 * trailing backslash.
 */
#include "Answers.h"

#include "MachineState.h"
#include "common/PathUtils.h"

void TAnswers::SetProgramFolder(const std::string& Path)
{
    ProgramFolder = AddBackslash(Path);
}

bool TAnswers::AnyItemSelected() const
{
    for (const bool Selected : SelectedItems)
        if (Selected)
            return true;
    // Also the result for an empty list, as a product that is no bundle has.
    return false;
}

TAnswers InitialAnswers(const TMachineState& Machine, size_t BundleItemCount)
{
    // Fields not set below keep the defaults of TAnswers: VST 2 and Pro Tools plug-ins on, no
    // shortcuts, links for one user.
    TAnswers Answers;
    Answers.ProgramFolder = Machine.ProgramFolder;
    Answers.VstPluginFolder = Machine.VstPluginFolder;
    Answers.Vst3PluginFolder = Machine.Vst3PluginFolder;
    Answers.DigiPluginFolder = Machine.DigiPluginFolder;
    Answers.ClapPluginFolder = Machine.ClapPluginFolder;
    Answers.AaxPluginFolder = Machine.AaxPluginFolder;
    Answers.Vst3PluginFolder32 = Machine.Vst3PluginFolder32;
    Answers.VstPluginFolder32 = Machine.VstPluginFolder32;
    // The formats chosen then are chosen again, unless the user says otherwise.
    Answers.Vst3PluginInstall = Machine.Vst3Chosen.value_or(true);
    // An empty optional means that no choice was read, and the default holds; a stored "0" is
    // false and stays off.
    Answers.ClapPluginInstall = Machine.ClapChosen.value_or(true);
    Answers.AaxPluginInstall = Machine.AaxChosen.value_or(true);
    Answers.X86PluginInstall = Machine.X86Chosen.value_or(false);
    Answers.OwnerName = Machine.OwnerName;
    Answers.SelectedItems = std::vector<bool>(BundleItemCount, true);
    return Answers;
}
