/*
 * Parses the text lines of an ini file once, in the constructor, and answers lookups from the
 * sections kept in memory. Section names are stored in lower case and Find lowers its argument
 * too, so lookups ignore ASCII case. The readers reach their section through Find, and the typed
 * ones through FindValue, falling back to a default when the section or key is absent. Line
 * numbers are stored beside the lines so that callers can point back into the source.
 */
#include "SetupIni.h"

#include "common/PathUtils.h"
#include "common/TextUtils.h"

TSetupIni::TSetupIni(const std::vector<std::string>& Lines)
{
    TSection* Current = nullptr;
    for (size_t I = 0; I < Lines.size(); ++I) {
        const std::string Line = Trim(Lines[I]);
        // A semicolon starts a comment only at the beginning of a line; later ones stay part of
        // the value.
        if (Line.empty() || Line[0] == ';')
            continue;
        if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
            // A repeated section replaces the earlier one.
            FHeadings.push_back({Trim(Line.substr(1, Line.size() - 2)), static_cast<int>(I + 1)});
            const std::string Name = LowerCaseAscii(FHeadings.back().Name);
            size_t Index = 0;
            while (Index < FSections.size() && FSections[Index].Name != Name)
                ++Index;
            if (Index == FSections.size())
                FSections.emplace_back();
            // Set after the emplace_back above, since growth may move the sections.
            Current = &FSections[Index];
            *Current = TSection{Name, {}, {}};
            continue;
        }
        // Lines before the first heading belong to no section and are dropped.
        if (!Current)
            continue;
        const size_t Eq = Line.find('=');
        // Only the first '=' splits, and spaces around it go: "Path = a = b" is kept as "Path=a =
        // b". FindValue relies on this and does not trim.
        Current->Lines.push_back(Eq == std::string::npos
                                     ? Line
                                     : Trim(Line.substr(0, Eq)) + "=" + Trim(Line.substr(Eq + 1)));
        // One number for each entry of Lines, counted from 1, so 0 can mean "not found".
        Current->LineNumbers.push_back(static_cast<int>(I + 1));
    }
}

const TSetupIni::TSection* TSetupIni::Find(std::string_view Section) const
{
    const std::string Name = LowerCaseAscii(std::string(Section));
    for (const TSection& Found : FSections)
        if (Found.Name == Name)
            return &Found;
    return nullptr;
}

bool TSetupIni::FindValue(std::string_view Section, std::string_view Key, std::string& Value) const
{
    const TSection* S = Find(Section);
    if (!S)
        return false;
    const std::string Wanted = LowerCaseAscii(std::string(Key));
    bool Found = false;
    for (const std::string& Line : S->Lines) {
        const size_t Eq = Line.find('=');
        if (Eq != std::string::npos && LowerCaseAscii(Line.substr(0, Eq)) == Wanted) {
            Value = Line.substr(Eq + 1);
            Found = true;  // the last occurrence counts
        }
    }
    return Found;
}

std::string TSetupIni::ReadString(std::string_view Section, std::string_view Key, std::string_view Default) const
{
    std::string Value;
    // "Key=" counts as found and gives empty text, not Default.
    if (!FindValue(Section, Key, Value))
        Value = Default;
    return Value;
}

bool TSetupIni::ReadBool(std::string_view Section, std::string_view Key, bool Default) const
{
    std::string Text;
    long long Value;
    if (!FindValue(Section, Key, Text) || !TryParseInteger(Text, Value))
        return Default;
    return Value != 0;
}

std::string TSetupIni::ReadString(const TIniKey& Key) const
{
    return ReadString(Key.Section, Key.Name, Key.Default);
}

bool TSetupIni::ReadSwitch(const TIniKey& Key) const
{
    // Only the first character of the default counts: '1' is on, any other off.
    return ReadBool(Key.Section, Key.Name, Key.Default[0] == '1');
}

std::vector<std::string> TSetupIni::ReadSection(std::string_view Section) const
{
    const TSection* S = Find(Section);
    return S ? S->Lines : std::vector<std::string>();
}

int TSetupIni::LineNumberOf(std::string_view Section, size_t Index) const
{
    const TSection* S = Find(Section);
    return S && Index < S->LineNumbers.size() ? S->LineNumbers[Index] : 0;
}

int TSetupIni::KeyLineNumber(std::string_view Section, std::string_view Key) const
{
    const TSection* S = Find(Section);
    const std::string Wanted(Key);
    int Number = 0;
    // Runs to the end without stopping, so a repeated key gives its last line, the one whose value
    // FindValue returns.
    for (size_t I = 0; S && I < S->Lines.size(); ++I)
        if (SameTextAscii(LineName(S->Lines[I]), Wanted))
            Number = S->LineNumbers[I];
    return Number;
}

std::string LineName(const std::string& Line)
{
    const size_t Eq = Line.find('=');
    return Eq == std::string::npos ? std::string() : Line.substr(0, Eq);
}

std::string LineValue(const std::string& Line)
{
    const size_t Eq = Line.find('=');
    return Eq == std::string::npos ? std::string() : Line.substr(Eq + 1);
}
