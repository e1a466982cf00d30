/*
 * Checks a parsed Setup.ini against the tables of known names and appends a warning with its line
 * number for each name that is not found. One checker object serves one call: it first gathers the
 * folder variables and component names that the file itself defines, then walks the headings and,
 * within each section that counts, the lines. Each line passes through the checks that its
 * section's kind calls for and then through the variable check. Nothing here stops the run or
 * changes the lines; the warnings vector is the only result.
 */
#include "NameCheck.h"

#include "Diagnostics.h"

#include "common/PathUtils.h"
#include "common/TextUtils.h"
#include "config/SetupIni.h"
#include "config/SetupSchema.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// The names of the table's sections; of the keys of Section.
std::vector<std::string> SectionNames()
{
    std::vector<std::string> Names;
    for (const TIniSection& Section : SetupIniSections)
        Names.push_back(Section.Name);
    return Names;
}

// Comparing through string_view compares the characters; a plain == between the two C strings
// would compare addresses. Letter case counts, which is enough because CheckKey passes the section
// name as the table writes it.
std::vector<std::string> KeyNames(const char* Section)
{
    std::vector<std::string> Names;
    for (const TIniKey& Key : SetupIniKeys)
        if (std::string_view(Key.Section) == Section)
            Names.push_back(Key.Name);
    return Names;
}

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

// Only the link places are compared without regard to letter case; variables, components and
// options must match exactly.
bool IsKnown(const std::vector<std::string>& Names, const std::string& Name, bool IgnoreCase)
{
    return std::any_of(Names.begin(), Names.end(), [&](const std::string& Known) {
        return IgnoreCase ? SameTextAscii(Known, Name) : Known == Name;
    });
}

// The words after "$" (or "%") in Text: a letter, then letters and digits.
// "#$2A" is a number, not a variable.
std::vector<std::string> VariablesIn(const std::string& Text, char Mark)
{
    std::vector<std::string> Words;
    // Writing I + 1 < size, not I < size - 1, keeps an empty text from wrapping around to a huge
    // bound. A mark at the very end has nothing after it and is never looked at.
    for (size_t I = 0; I + 1 < Text.size(); ++I) {
        // The "2" in "#$2A" already fails the letter test; the test for "#" is what skips a number
        // such as "#$FF", which starts with a letter.
        if (Text[I] != Mark || !std::isalpha(static_cast<unsigned char>(Text[I + 1])) ||
            (I > 0 && Text[I - 1] == '#'))
            continue;
        size_t End = I + 1;
        while (End < Text.size() && std::isalnum(static_cast<unsigned char>(Text[End])))
            ++End;
        // The word keeps its mark, so "$Documents\Demo" gives "$Documents" and can be compared
        // with the lists directly.
        Words.push_back(Text.substr(I, End - I));
        // The loop's own step then lands on End, so in "$List$Desktop" the second word is found as
        // well.
        I = End - 1;
    }
    return Words;
}

// The longest of Names that Word begins with and is longer than; empty when none.
std::string KnownPrefix(const std::string& Word, const std::vector<std::string>& Names)
{
    // The longest match matters where one name begins another: "$BundleItemProductNames" starts
    // with both "$BundleItem" and "$BundleItemProductName", and the latter is returned.
    std::string Best;
    for (const std::string& Name : Names)
        if (Name.size() < Word.size() && Word.compare(0, Name.size(), Name) == 0 && Name.size() > Best.size())
            Best = Name;
    return Best;
}

// Holds what one pass over one Setup.ini needs. Check must fill FFolderVariables and FComponents
// before it calls CheckSection, since the line checks look names up there.
class TNameChecker {
public:
    TNameChecker(const std::string& IniPath, std::vector<std::string>& Warnings)
        : FPath(IniPath), FWarnings(Warnings)
    {
    }

    void Check(const TStringList& IniLines)
    {
        const TSetupIni Ini(IniLines);
        // Gathered before any section is checked, because a line may use a folder or component
        // whose own section stands further down. A line with an empty name is left out: it would
        // add a bare "%", which begins each "%" word, and UnknownVariable would then report that
        // as the known part.
        for (const std::string& Line : Ini.ReadSection(SetupIniList("Folders")))
            if (!LineName(Line).empty())
                FFolderVariables.push_back("%" + LineName(Line));
        for (const std::string& Line : Ini.ReadSection(SetupIniList("Components")))
            FComponents.push_back(LineName(Line));

        const std::vector<TSetupIni::THeading>& Headings = Ini.Headings();
        for (auto Heading = Headings.begin(); Heading != Headings.end(); ++Heading) {
            const TIniSection* Section = FindSetupIniSection(Heading->Name);
            if (!Section) {
                Warn(Heading->LineNumber, "unknown section [" + Heading->Name + "], which the installer ignores" +
                                              DidYouMean(Heading->Name, SectionNames(), true));
                continue;
            }
            // Finds the next heading of the same name, not the last one. With three headings
            // alike, the first points at the second, the second at the third, and only the third
            // has its lines checked.
            const auto Later = std::find_if(Heading + 1, Headings.end(), [&](const TSetupIni::THeading& Other) {
                return SameTextAscii(Other.Name, Heading->Name);
            });
            if (Later != Headings.end()) {
                Warn(Heading->LineNumber, "[" + Heading->Name + "] appears again at line " +
                                              std::to_string(Later->LineNumber) +
                                              "; only the last one counts, so the lines of this one are ignored");
                continue;
            }
            CheckSection(Ini, *Section, Heading->Name);
        }
    }

private:
    void Warn(int Line, const std::string& Text) { FWarnings.push_back(WarningAt(Located(FPath, Line), Text)); }

    // Written: the section's name as its heading writes it.
    void CheckSection(const TSetupIni& Ini, const TIniSection& Section, const std::string& Written)
    {
        // TakesFolders and CheckVariables compare section names with lower-case literals, so the
        // table's spelling is lowered once here.
        const std::string Name = LowerCaseAscii(Section.Name);
        const TStringList Lines = Ini.ReadSection(Section.Name);
        for (size_t I = 0; I < Lines.size(); ++I) {
            const int Number = Ini.LineNumberOf(Section.Name, I);
            if (Lines[I].find('=') == std::string::npos) {
                Warn(Number, "no \"=\" in this line of [" + Written + "]; the installer ignores it");
                continue;
            }
            const std::string Key = LineName(Lines[I]), Value = LineValue(Lines[I]);
            // An unknown key is still checked for a repeat and for its variables, so one line can
            // give several warnings. Sections of a kind not named below get the variable check
            // alone.
            if (Section.Kind == TIniSectionKind::Keys) {
                CheckKey(Section, Key, Value, Number);
                CheckRepeatedKey(Ini, Section, Written, Lines, I);
            }
            if (Section.Kind == TIniSectionKind::LinkPlaces && !IsKnown(LinkPlaces, Key, true))
                Warn(Number, "unknown link place \"" + Key + "\" in [Shortcuts], which the installer "
                             "ignores: write StartMenu or Desktop" + DidYouMean(Key, LinkPlaces, true));
            if (Section.Kind == TIniSectionKind::ComponentOptions)
                CheckComponentOption(Key, Value, Number);
            CheckVariables(Name, Key, Value, Number);
        }
    }

    // The installer reads the last of a key's lines in these sections.
    void CheckRepeatedKey(const TSetupIni& Ini, const TIniSection& Section, const std::string& Written,
                          const TStringList& Lines, size_t Index)
    {
        const std::string Key = LineName(Lines[Index]);
        // Lines without "=" are passed over, since the installer ignores them and they cannot
        // override an earlier key. For "Readme=a" followed by "readme=b" the first line is warned
        // about and the second is not; the search starts one past Index, which for the last line
        // is the end itself.
        const auto Later = std::find_if(Lines.begin() + Index + 1, Lines.end(), [&](const std::string& Other) {
            return Other.find('=') != std::string::npos && SameTextAscii(LineName(Other), Key);
        });
        if (Later != Lines.end())
            Warn(Ini.LineNumberOf(Section.Name, Index),
                 "\"" + Key + "\" appears again at line " +
                     std::to_string(Ini.LineNumberOf(Section.Name, size_t(Later - Lines.begin()))) + " of [" +
                     Written + "]; only the last one counts, so this line is ignored");
    }

    void CheckKey(const TIniSection& Section, const std::string& Key, const std::string& Value, int Line)
    {
        // Without a table entry the type of the value is unknown, so the value is not looked at
        // after this.
        const TIniKey* Known = FindSetupIniKey(Section.Name, Key);
        if (!Known) {
            Warn(Line, "unknown key \"" + Key + "\" in [" + Section.Name + "]" +
                           DidYouMean(Key, KeyNames(Section.Name), true));
            return;
        }
        long long Number;
        // Number is needed only for the call; what counts is whether the value parses. Keys of
        // other types are accepted with any value.
        if (Known->Value == TIniValue::Switch && !TryParseInteger(Value, Number))
            Warn(Line, Key + "=" + Value + " is no number, so the default applies: write 1 for on, 0 for off");
    }

    void CheckComponentOption(const std::string& Name, const std::string& Option, int Line)
    {
        // The line reads component=option. Both sides are compared with letter case, and each
        // gives its own warning, so a line wrong on both sides gives two.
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
        // Section must already be in lower case. In these three sections folder variables count on
        // both sides of the "="; in the others named below only in the value, and in "complete"
        // only for Readme and Product.
        if (Section == "components" || Section == "registrysettings" || Section == "globalregistrysettings")
            return true;
        if (KeySide)
            return false;
        return Section == "folders" || Section == "calllibraries" || Section == "shortcuts" ||
               (Section == "complete" && (SameTextAscii(Key, "Readme") || SameTextAscii(Key, "Product")));
    }

    void CheckVariables(const std::string& Section, const std::string& Key, const std::string& Value, int Line)
    {
        // Key and value are checked separately, so a variable that stands once on each side does
        // not count as a repeat.
        for (const bool KeySide : {true, false}) {
            std::string Text = KeySide ? Key : Value;
            // "%App\Demo.exe,$ProductName" is cut to "%App\Demo.exe" for the folder checks.
            // Without a comma find gives npos, and substr keeps the whole value.
            if (Section == "shortcuts" && !KeySide)
                Text = Text.substr(0, Text.find(','));  // the target; the caption takes text variables
            // Searches the whole value, not Text, so that a mistyped variable in a shortcut's
            // caption is reported too.
            for (const std::string& Word : VariablesIn(KeySide ? Key : Value, '$'))
                if (!IsKnown(DollarVariables, Word, false))
                    Warn(Line, UnknownVariable(Word, DollarVariables));
            // Where folders are not expanded a "%" is plain text, so neither unknown "%" words nor
            // repeats are reported.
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
                // Looks for the word among those before it. For "%Lib\%Lib" the search at I = 0
                // covers nothing and returns begin + 0; at I = 1 it finds the first word and the
                // warning follows. Text variables such as "$ProductName" may repeat, as they are
                // in neither list.
                if (Replaced && std::find(Words.begin(), Words.begin() + I, Words[I]) != Words.begin() + I) {
                    Warn(Line, "\"" + Words[I] + "\" stands twice in \"" + Text + "\"; the installer replaces only "
                               "its first occurrence and leaves the second as written");
                    // One such warning is enough for each side of the line.
                    break;
                }
            }
        }
    }

    static std::string UnknownVariable(const std::string& Word, const std::vector<std::string>& Known)
    {
        // "$Vst3PluginFolder64" is reported as "$Vst3PluginFolder" followed by "64". Only when no
        // known name begins the word does the message say that it stays as written and offer a
        // near name.
        const std::string Prefix = KnownPrefix(Word, Known);
        std::string Text = "unknown variable \"" + Word + "\"";
        if (!Prefix.empty())
            return Text + ": the installer reads it as \"" + Prefix + "\" followed by \"" +
                   Word.substr(Prefix.size()) + "\"";
        return Text + ", which stays as written" + DidYouMean(Word, Known, false);
    }

    // References to the caller's objects, which must outlive the checker.
    const std::string& FPath;
    std::vector<std::string>& FWarnings;
    std::vector<std::string> FFolderVariables;  // "%Name" of each [Folders] line
    std::vector<std::string> FComponents;       // [Components] names as written
};

}  // namespace

void CheckNames(const TStringList& IniLines, const std::string& IniPath, std::vector<std::string>& Warnings)
{
    // The checker is a temporary that ends with this statement, so its references cannot outlast
    // the arguments and names gathered from one file do not reach the next.
    TNameChecker(IniPath, Warnings).Check(IniLines);
}
