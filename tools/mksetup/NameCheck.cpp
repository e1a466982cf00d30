#include "NameCheck.h"

#include "Diagnostics.h"

#include "common/PathUtils.h"
#include "common/TextUtils.h"
#include "config/SetupIni.h"

#include <algorithm>
#include <cctype>

namespace {

const std::vector<std::string> Sections = {
    "Setup",        "Pages",          "Complete",         "Components",         "ComponentsOptions",
    "InstalledFiles", "Folders",      "FoldersRegistry",  "CallLibraries",      "RegistrySettings",
    "GlobalRegistrySettings", "Shortcuts"};

struct TKeySection {
    const char* Name;
    std::vector<std::string> Keys;
    std::vector<std::string> Switches;  // keys whose value is a number
};

const TKeySection KeySections[] = {
    {"Setup",
     {"ProductName", "ProductSuffix", "RegistryRoot", "DefaultFolder", "InstallDescription",
      "IgnoreMinorVersion", "PersonalizeOwner", "PersonalizeInfo", "IsBundle", "BundleRegistryRoot",
      "BundleItemName", "BundleSelectHeading", "BundleSelectDescription", "Publisher", "ShortcutFolder", "ProductCode"},
     {"IgnoreMinorVersion", "IsBundle"}},
    {"Pages", {"VstPluginFolder", "DigiPluginFolder", "Personalization"},
     {"VstPluginFolder", "DigiPluginFolder", "Personalization"}},
    {"Complete", {"Message", "Readme", "Product"}, {}},
};

const std::vector<std::string> LinkPlaces = {"StartMenu", "Desktop"};

// Every "$" variable: text, folder, and the two that the wizard replaces.
const std::vector<std::string> DollarVariables = {
    "$ProductName",     "$FullProductName",  "$ProductVersion",    "$PersonalizeInfo",
    "$InstallDescription", "$BundleSelectHeading", "$BundleSelectDescription", "$Documents",
    "$ProgramFolder",   "$VstPluginFolder",  "$Vst3ProgramFolder", "$Vst3PluginFolder",
    "$DigiPluginFolder", "$ClapPluginFolder", "$AaxPluginFolder", "$Vst3PluginFolder32", "$VstPluginFolder32",
    "$ApplicationData", "$BundleItemProductName",
    "$BundleItem",      "$PluginDescription", "$List"};

// The folder variables that the installer replaces only at their first occurrence.
const std::vector<std::string> FirstOccurrenceVariables = {
    "$Documents", "$ProgramFolder", "$VstPluginFolder", "$Vst3ProgramFolder",
    "$Vst3PluginFolder", "$DigiPluginFolder", "$ClapPluginFolder", "$AaxPluginFolder", "$Vst3PluginFolder32",
    "$VstPluginFolder32", "$ApplicationData"};

bool IsKnown(const std::vector<std::string>& Names, const std::string& Name, bool IgnoreCase)
{
    return std::any_of(Names.begin(), Names.end(), [&](const std::string& Known) {
        return IgnoreCase ? SameTextAscii(Known, Name) : Known == Name;
    });
}

// A section as written, with its lines (blank and comment lines left out).
struct TWrittenLine {
    int Number;
    std::string Text;
};
struct TWrittenSection {
    std::string Name;
    int Number;
    std::vector<TWrittenLine> Lines;
};

// The sections in file order, read with the installer's syntax.
std::vector<TWrittenSection> WrittenSections(const TStringList& IniLines)
{
    std::vector<TWrittenSection> Result;
    for (size_t I = 0; I < IniLines.size(); ++I) {
        const std::string Line = Trim(IniLines[I]);
        const int Number = static_cast<int>(I + 1);
        if (Line.empty() || Line[0] == ';')
            continue;
        if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']')
            Result.push_back({Trim(Line.substr(1, Line.size() - 2)), Number, {}});
        else if (!Result.empty())
            Result.back().Lines.push_back({Number, Line});
    }
    return Result;
}

// The words after "$" (or "%") in Text: a letter, then letters and digits.
// "#$2A" is a number, not a variable.
std::vector<std::string> VariablesIn(const std::string& Text, char Mark)
{
    std::vector<std::string> Words;
    for (size_t I = 0; I + 1 < Text.size(); ++I) {
        if (Text[I] != Mark || !std::isalpha(static_cast<unsigned char>(Text[I + 1])) ||
            (I > 0 && Text[I - 1] == '#'))
            continue;
        size_t End = I + 1;
        while (End < Text.size() && std::isalnum(static_cast<unsigned char>(Text[End])))
            ++End;
        Words.push_back(Text.substr(I, End - I));
        I = End - 1;
    }
    return Words;
}

// The longest of Names that Word begins with and is longer than; empty when none.
std::string KnownPrefix(const std::string& Word, const std::vector<std::string>& Names)
{
    std::string Best;
    for (const std::string& Name : Names)
        if (Name.size() < Word.size() && Word.compare(0, Name.size(), Name) == 0 && Name.size() > Best.size())
            Best = Name;
    return Best;
}

class TNameChecker {
public:
    TNameChecker(const std::string& IniPath, std::vector<std::string>& Warnings)
        : FPath(IniPath), FWarnings(Warnings)
    {
    }

    void Check(const TStringList& IniLines)
    {
        const std::vector<TWrittenSection> Written = WrittenSections(IniLines);
        const TSetupIni Ini(IniLines);
        for (const std::string& Line : Ini.ReadSection("Folders"))
            if (!LineName(Line).empty())
                FFolderVariables.push_back("%" + LineName(Line));
        for (const std::string& Line : Ini.ReadSection("Components"))
            FComponents.push_back(LineName(Line));

        for (size_t S = 0; S < Written.size(); ++S) {
            const TWrittenSection& Section = Written[S];
            if (!IsKnown(Sections, Section.Name, true)) {
                Warn(Section.Number, "unknown section [" + Section.Name + "], which the installer ignores" +
                                         DidYouMean(Section.Name, Sections, true));
                continue;
            }
            const auto Later = std::find_if(Written.begin() + S + 1, Written.end(), [&](const TWrittenSection& W) {
                return SameTextAscii(W.Name, Section.Name);
            });
            if (Later != Written.end()) {
                Warn(Section.Number, "[" + Section.Name + "] appears again at line " + std::to_string(Later->Number) +
                                         "; only the last one counts, so the lines of this one are ignored");
                continue;
            }
            CheckSection(Section);
        }
    }

private:
    void Warn(int Line, const std::string& Text) { FWarnings.push_back(WarningAt(Located(FPath, Line), Text)); }

    void CheckSection(const TWrittenSection& Section)
    {
        const std::string Name = LowerCaseAscii(Section.Name);
        for (auto Line = Section.Lines.begin(); Line != Section.Lines.end(); ++Line) {
            const size_t Eq = Line->Text.find('=');
            if (Eq == std::string::npos) {
                Warn(Line->Number, "no \"=\" in this line of [" + Section.Name + "]; the installer ignores it");
                continue;
            }
            const std::string Key = Trim(Line->Text.substr(0, Eq)), Value = Trim(Line->Text.substr(Eq + 1));
            for (const TKeySection& Keys : KeySections)
                if (SameTextAscii(Keys.Name, Name)) {
                    CheckKey(Keys, Key, Value, Line->Number);
                    CheckRepeatedKey(Section, Line, Key);
                }
            if (Name == "shortcuts" && !IsKnown(LinkPlaces, Key, true))
                Warn(Line->Number, "unknown link place \"" + Key + "\" in [Shortcuts], which the installer "
                                   "ignores: write StartMenu or Desktop" + DidYouMean(Key, LinkPlaces, true));
            if (Name == "componentsoptions")
                CheckComponentOption(Key, Value, Line->Number);
            CheckVariables(Name, Key, Value, Line->Number);
        }
    }

    // The installer reads the last of a key's lines in these sections.
    void CheckRepeatedKey(const TWrittenSection& Section, std::vector<TWrittenLine>::const_iterator Line,
                          const std::string& Key)
    {
        const auto Later = std::find_if(Line + 1, Section.Lines.end(), [&](const TWrittenLine& Other) {
            const size_t Eq = Other.Text.find('=');
            return Eq != std::string::npos && SameTextAscii(Trim(Other.Text.substr(0, Eq)), Key);
        });
        if (Later != Section.Lines.end())
            Warn(Line->Number, "\"" + Key + "\" appears again at line " + std::to_string(Later->Number) + " of [" +
                                   Section.Name + "]; only the last one counts, so this line is ignored");
    }

    void CheckKey(const TKeySection& Keys, const std::string& Key, const std::string& Value, int Line)
    {
        if (!IsKnown(Keys.Keys, Key, true)) {
            Warn(Line, "unknown key \"" + Key + "\" in [" + Keys.Name + "]" + DidYouMean(Key, Keys.Keys, true));
            return;
        }
        long long Number;
        if (IsKnown(Keys.Switches, Key, true) && !TryParseInteger(Value, Number))
            Warn(Line, Key + "=" + Value + " is no number, so the default applies: write 1 for on, 0 for off");
    }

    void CheckComponentOption(const std::string& Name, const std::string& Option, int Line)
    {
        if (!IsKnown(FComponents, Name, false))
            Warn(Line, "[ComponentsOptions] names \"" + Name + "\", which no [Components] line names as written"
                       " (letter case counts)" + DidYouMean(Name, FComponents, false));
        static const std::vector<std::string> Options = {"NoOverwrite"};
        if (!IsKnown(Options, Option, false))
            Warn(Line, "unknown option \"" + Option + "\" in [ComponentsOptions]: the one option is NoOverwrite,"
                       " letter case as written" + DidYouMean(Option, Options, false));
    }

    // Where the installer expands folder variables, by section and side.
    static bool TakesFolders(const std::string& Section, const std::string& Key, bool KeySide)
    {
        if (Section == "components" || Section == "registrysettings" || Section == "globalregistrysettings")
            return true;
        if (KeySide)
            return false;
        return Section == "folders" || Section == "calllibraries" || Section == "shortcuts" ||
               (Section == "complete" && (SameTextAscii(Key, "Readme") || SameTextAscii(Key, "Product")));
    }

    void CheckVariables(const std::string& Section, const std::string& Key, const std::string& Value, int Line)
    {
        for (const bool KeySide : {true, false}) {
            std::string Text = KeySide ? Key : Value;
            if (Section == "shortcuts" && !KeySide)
                Text = Text.substr(0, Text.find(','));  // the target; the caption takes text variables
            for (const std::string& Word : VariablesIn(KeySide ? Key : Value, '$'))
                if (!IsKnown(DollarVariables, Word, false))
                    Warn(Line, UnknownVariable(Word, DollarVariables));
            if (!TakesFolders(Section, Key, KeySide))
                continue;
            const std::vector<std::string> Folders = VariablesIn(Text, '%');
            for (const std::string& Word : Folders)
                if (!IsKnown(FFolderVariables, Word, false))
                    Warn(Line, UnknownVariable(Word, FFolderVariables));
            std::vector<std::string> Words = VariablesIn(Text, '$');
            Words.insert(Words.end(), Folders.begin(), Folders.end());
            for (size_t I = 0; I < Words.size(); ++I) {
                const bool Replaced = IsKnown(FirstOccurrenceVariables, Words[I], false) ||
                                      IsKnown(FFolderVariables, Words[I], false);
                if (Replaced && std::find(Words.begin(), Words.begin() + I, Words[I]) != Words.begin() + I) {
                    Warn(Line, "\"" + Words[I] + "\" stands twice in \"" + Text + "\"; the installer replaces only "
                               "its first occurrence and leaves the second as written");
                    break;
                }
            }
        }
    }

    static std::string UnknownVariable(const std::string& Word, const std::vector<std::string>& Known)
    {
        const std::string Prefix = KnownPrefix(Word, Known);
        std::string Text = "unknown variable \"" + Word + "\"";
        if (!Prefix.empty())
            return Text + ": the installer reads it as \"" + Prefix + "\" followed by \"" +
                   Word.substr(Prefix.size()) + "\"";
        return Text + ", which stays as written" + DidYouMean(Word, Known, false);
    }

    const std::string& FPath;
    std::vector<std::string>& FWarnings;
    std::vector<std::string> FFolderVariables;  // "%Name" of each [Folders] line
    std::vector<std::string> FComponents;       // [Components] names as written
};

}  // namespace

void CheckNames(const TStringList& IniLines, const std::string& IniPath, std::vector<std::string>& Warnings)
{
    TNameChecker(IniPath, Warnings).Check(IniLines);
}
