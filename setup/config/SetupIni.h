// The configuration file's syntax: trimmed lines, ";" comments, sections of
// which the last of a name wins, case-insensitive single-valued keys of which
// the last wins, and list sections taken whole.
#pragma once

#include "SetupSchema.h"

#include <string>
#include <string_view>
#include <vector>

// Names and defaults are views: the model reads its keys with literals, and
// a std::string made at each call would cost its code there.
class TSetupIni {
public:
    explicit TSetupIni(const std::vector<std::string>& Lines);

    std::string ReadString(std::string_view Section, std::string_view Key, std::string_view Default) const;
    // Decimal or "$"/"0x" hexadecimal; non-zero is true; no number: Default.
    bool ReadBool(std::string_view Section, std::string_view Key, bool Default) const;
    // A key of the table, its default when missing.
    std::string ReadString(const TIniKey& Key) const;
    bool ReadSwitch(const TIniKey& Key) const;
    // Every line of the section in file order, as "key=value" with both sides
    // trimmed, or unchanged when it has no "=".
    std::vector<std::string> ReadSection(std::string_view Section) const;
    // Line numbers (from 1) in the file, for messages; 0 when not there.
    int LineNumberOf(std::string_view Section, size_t Index) const;
    int KeyLineNumber(std::string_view Section, std::string_view Key) const;

    // Every section heading in file order, its name as written, also of a
    // section that a later one of the name replaces: for the packer's
    // messages.
    struct THeading {
        std::string Name;
        int LineNumber;
    };
    const std::vector<THeading>& Headings() const { return FHeadings; }

private:
    struct TSection {
        std::string Name;  // in lower case
        std::vector<std::string> Lines;
        std::vector<int> LineNumbers;
    };
    const TSection* Find(std::string_view Section) const;
    bool FindValue(std::string_view Section, std::string_view Key, std::string& Value) const;

    // A configuration has a dozen sections: a linear search does.
    std::vector<TSection> FSections;
    std::vector<THeading> FHeadings;
};

// The name (before the first "=") and value (after it) of a list line; both
// empty for a line without "=".
std::string LineName(const std::string& Line);
std::string LineValue(const std::string& Line);
