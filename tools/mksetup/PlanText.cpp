/*
 * Turns an install plan, with the answers and machine facts held by its model, into a list of text
 * lines, and only reads both. DescribeInstallPlan lays out the sections, and the helpers above it
 * each word one kind of action and return the text without a line break. The title speaks of the
 * default answers while the folders come from the model as passed, so the caller has to hand over
 * a model holding those answers and a plan that belongs to it.
 */
#include "PlanText.h"

#include "common/DateUtils.h"
#include "common/PathUtils.h"

#include <cstdio>
#include <utility>

namespace {

std::string Quoted(const std::string& Text)
{
    return "\"" + Text + "\"";
}

std::string OrNone(const std::string& Folder)
{
    // An empty folder covers two cases: no folder is set, or the caller passed an empty text
    // because that kind of plug-in is not to be installed.
    return Folder.empty() ? "(none)" : RemoveBackslash(Folder);
}

std::string FormatDosDate(int32_t DosDateTime)
{
    const TDateParts P = DosDateTimeToParts(DosDateTime);
    char Text[32];
    // Seconds are left out. A usual date takes 16 characters, as in "2024-03-09 14:05", and
    // snprintf cuts anything that would overrun the buffer.
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02d %02d:%02d", P.Year, P.Month, P.Day, P.Hour, P.Minute);
    return Text;
}

std::string CopyLine(const TComponentCopy& Copy)
{
    // The parenthesis opened here stays open while the optional remarks are added, each bringing
    // its own "; ", and the return closes it: "(2048 bytes; existing files kept)".
    std::string Line = "  copy " + Copy.Folder + " to " + Copy.Destination + " (" +
                       std::to_string(Copy.Size) + " bytes";
    if (!Copy.Overwrite)
        Line += "; existing files kept";
    if (Copy.RenameForVst3)
        Line += "; .dll as .vst3";
    // Zero means that the copy carries no date of its own, so it must not reach the date
    // conversion.
    if (Copy.FileDate != 0)
        Line += "; dated " + FormatDosDate(Copy.FileDate);
    return Line + ")";
}

std::string RegistryLine(const TRegistryWrite& Write)
{
    // Keys come with or without a leading backslash, and both forms print alike: "Software\Acme"
    // and "\Software\Acme" under LocalMachine give "HKLM\Software\Acme". Any root other than
    // LocalMachine shows as HKCU.
    const std::string Key = (Write.Root == TRegistryRoot::LocalMachine ? "HKLM" : "HKCU") +
                            (!Write.Key.empty() && Write.Key[0] == '\\' ? Write.Key : "\\" + Write.Key);
    // Tested first because such an entry has no value to show; its name and data are ignored.
    if (Write.Action == TRegistryAction::LogKey)
        return "  remember " + Key + " for the uninstaller";
    const std::string Name = Write.Name.empty() ? "(default)" : Write.Name;
    if (Write.Action == TRegistryAction::WriteDword)
        return "  set " + Key + " " + Name + " = " + std::to_string(Write.Number) + " (DWORD)";
    return "  set " + Key + " " + Name + " = " + Quoted(Write.Text) + " (string)";
}

std::string ShortcutLine(const TShortcut& Link)
{
    // Nothing is put between folder and link name, so a folder that isn't empty has to bring its
    // own trailing backslash.
    return std::string(Link.Kind == TShortcutFolder::Programs ? "  Start menu: " : "  desktop: ") +
           Link.Folder + Link.LinkName + ".lnk to " + Link.Target;
}

// The entry's values beside its name, as the run writes them: an empty text
// is left out.
std::string EntryValuesLine(const TUninstallRegistration& Entry)
{
    const std::pair<const char*, const std::string*> Texts[] = {
        {"DisplayVersion", &Entry.DisplayVersion},
        {"Publisher", &Entry.Publisher},
        {"InstallLocation", &Entry.InstallLocation},
    };
    std::string Line = "  with";
    // Each text ends in a comma because EstimatedSize, which is never left out, follows last. With
    // only a publisher set the line reads: with Publisher = "Acme", EstimatedSize = 1200 (KiB).
    for (const auto& [Name, Text] : Texts)
        if (!Text->empty())
            Line += std::string(" ") + Name + " = " + Quoted(*Text) + ",";
    return Line + " EstimatedSize = " + std::to_string(Entry.EstimatedSize) + " (KiB)";
}

}  // namespace

TStringList DescribeInstallPlan(const TSetupModel& Model, const TInstallPlan& Plan)
{
    const TAnswers& Answers = Model.Answers();
    TStringList Lines = {
        Model.FullProductName() + ": what an installation with the default answers does",
        "Destination folder: " + OrNone(Answers.ProgramFolder),
        "VST plug-in folder: " + OrNone(Answers.VstPluginInstall ? Answers.VstPluginFolder : std::string()),
        "VST 3 plug-in folder: " + OrNone(Answers.Vst3PluginInstall ? Answers.Vst3PluginFolder : std::string()),
    };
    // As the installer's own log: only for a product with such plug-ins.
    if (Model.Machine().ClapAvailable)
        Lines.push_back("CLAP plug-in folder: " +
                        OrNone(Answers.ClapPluginInstall ? Answers.ClapPluginFolder : std::string()));
    if (Model.Machine().AaxAvailable)
        Lines.push_back("AAX plug-in folder: " + OrNone(Answers.AaxPluginInstall ? Answers.AaxPluginFolder : std::string()));
    Lines.push_back("Required space: " + std::to_string(Plan.RequiredSpace) + " bytes");
    Lines.push_back("Copying files:");
    // The first character of each entry is a prefix that the text drops. An entry must hold at
    // least that one character, since substr(1) throws on an empty string.
    for (const std::string& Line : Plan.Replaced)
        Lines.push_back("  remove the earlier " + Line.substr(1) + " first");
    for (const TComponentCopy& Copy : Plan.Copies)
        Lines.push_back(CopyLine(Copy));
    // This heading appears only when there are calls to list; the other headings are printed even
    // with nothing below them.
    if (!Plan.LibraryCalls.empty()) {
        Lines.push_back("Initializing components:");
        for (const TLibraryCall& Call : Plan.LibraryCalls)
            Lines.push_back("  call " + Call.Entry + " in " + Call.Path);
    }
    Lines.push_back("Creating settings:");
    for (const TRegistryWrite& Write : Plan.Registry)
        Lines.push_back(RegistryLine(Write));
    Lines.push_back("Shortcuts:");
    for (const TShortcut& Link : Plan.Shortcuts) {
        // The earlier links are listed ahead of the shortcut that takes their place.
        for (const std::string& Earlier : Link.Replaces)
            Lines.push_back("  delete the earlier link " + Earlier);
        Lines.push_back(ShortcutLine(Link));
    }
    const TUninstallRegistration& Uninstaller = Plan.Uninstaller;
    Lines.push_back("Uninstaller:");
    Lines.push_back("  write " + Uninstaller.File + ", listed as " + Quoted(Uninstaller.DisplayName) +
                    " under the key " + Quoted(Uninstaller.KeyName));
    Lines.push_back(EntryValuesLine(Uninstaller));
    for (const std::string& Name : Uninstaller.ReplacedEntries)
        Lines.push_back("  replacing the entry " + Quoted(Name));
    for (const std::string& Line : Uninstaller.EarlierLog)
        Lines.push_back("  carry on " + Line);
    return Lines;
}
