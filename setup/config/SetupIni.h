// The configuration file's syntax: trimmed lines, ";" comments, sections of
// which the last of a name wins, case-insensitive single-valued keys of which
// the last wins, and list sections taken whole.
#pragma once

#include <map>
#include <string>
#include <vector>

class TSetupIni {
public:
    explicit TSetupIni(const std::vector<std::string>& Lines);

    std::string ReadString(const std::string& Section, const std::string& Key,
                           const std::string& Default) const;
    // Decimal or "$"/"0x" hexadecimal; non-zero is true; no number: Default.
    bool ReadBool(const std::string& Section, const std::string& Key, bool Default) const;
    // Every line of the section in file order, as "key=value" with both sides
    // trimmed, or unchanged when it has no "=".
    std::vector<std::string> ReadSection(const std::string& Section) const;
    // Line numbers (from 1) in the file, for messages; 0 when not there.
    int LineNumberOf(const std::string& Section, size_t Index) const;
    int KeyLineNumber(const std::string& Section, const std::string& Key) const;

private:
    struct TSection {
        std::vector<std::string> Lines;
        std::vector<int> LineNumbers;
    };
    const TSection* Find(const std::string& Section) const;
    bool FindValue(const std::string& Section, const std::string& Key, std::string& Value) const;

    std::map<std::string, TSection> FSections;  // by lower-case name
};

// The name (before the first "=") and value (after it) of a list line; both
// empty for a line without "=".
std::string LineName(const std::string& Line);
std::string LineValue(const std::string& Line);
