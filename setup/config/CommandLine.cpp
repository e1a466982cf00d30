/*
 * Turns the process's command line into a TCommandLine. ParseCommandLine drops the program's name,
 * then cuts out one argument at a time, splits it at the first "=" and has ReadOption store it,
 * mostly through tables of member pointers. The first error is kept and reading goes on, so a
 * later argument can still set AsksSilent. Rules between options are checked once the loop is
 * done.
 */
#include "CommandLine.h"

#include "common/PathUtils.h"
#include "common/TextUtils.h"

namespace {

bool IsBlank(char C)
{
    return C == ' ' || C == '\t';
}

size_t SkipBlanks(const std::string& Line, size_t Pos)
{
    while (Pos < Line.size() && IsBlank(Line[Pos]))
        ++Pos;
    return Pos;
}

// One argument from Pos: up to a blank outside double quotes, the quotes
// taken away.
std::string NextArgument(const std::string& Line, size_t& Pos)
{
    std::string Argument;
    bool Quoted = false;
    // Quotes may open in the middle of an argument: /LOG="C:\A B.txt" gives /LOG=C:\A B.txt. One
    // left open runs to the end of the line. A backslash does not escape a quote, so a quoted
    // folder may end in one.
    for (; Pos < Line.size() && (Quoted || !IsBlank(Line[Pos])); ++Pos) {
        if (Line[Pos] == '"')
            Quoted = !Quoted;
        else
            Argument += Line[Pos];
    }
    return Argument;
}

bool ReadSwitch(const std::string& Value, std::optional<bool>& Answer)
{
    if (Value != "0" && Value != "1")
        return false;
    Answer = Value == "1";
    return true;
}

bool ReadFolder(const std::string& Value, TFolderAnswer& Answer)
{
    // Set even for an empty value; the false result then makes the caller record an error.
    Answer.Given = true;
    Answer.None = SameTextAscii(Value, "none");
    Answer.Folder = Answer.None ? std::string() : Value;
    return !Value.empty();
}

std::vector<std::string> SplitItems(const std::string& Value)
{
    std::vector<std::string> Items;
    size_t Start = 0;
    for (;;) {
        const size_t Comma = Value.find(',', Start);
        // Without a further comma the count is larger than the rest, and substr stops at the end.
        // Empty pieces are dropped: "a, b,," gives "a" and "b".
        const std::string Item = Trim(Value.substr(Start, Comma - Start));
        if (!Item.empty())
            Items.push_back(Item);
        if (Comma == std::string::npos)
            return Items;
        Start = Comma + 1;
    }
}

// An option that answers into one field of the command line.
template <class T>
struct TNamedAnswer {
    const char* Name;  // in lower case
    T TCommandLine::*Answer;
};
// "protools" and "rtas" fill the same field, so the later one on the line wins.
const TNamedAnswer<TFolderAnswer> FolderOptions[] = {
    {"vst2", &TCommandLine::Vst2}, {"protools", &TCommandLine::ProTools}, {"rtas", &TCommandLine::ProTools}};
const TNamedAnswer<std::optional<bool>> SwitchOptions[] = {
    {"vst3", &TCommandLine::Vst3}, {"clap", &TCommandLine::Clap}, {"aax", &TCommandLine::Aax}, {"x86", &TCommandLine::X86},
    {"startmenu", &TCommandLine::StartMenu}, {"desktop", &TCommandLine::Desktop},
    {"allusers", &TCommandLine::AllUsers}};
const TNamedAnswer<bool> YesOptions[] = {{"overwrite", &TCommandLine::Overwrite},
                                         {"otherfolder", &TCommandLine::OtherFolder},
                                         {"sharedfolder", &TCommandLine::SharedFolder},
                                         {"downgrade", &TCommandLine::Downgrade}};

// The spellings of "silent" that deployment tools send to installers.
bool AsksSilent(const std::string& Argument)
{
    // Only "/s" and "/passive" are also options of ReadOption; the other spellings set AsksSilent
    // and are still recorded as invalid.
    const std::string Lower = LowerCaseAscii(Argument);
    for (const char* Spelling : {"/s", "/silent", "/verysilent", "/q", "/quiet", "-s", "/passive"})
        if (Lower == Spelling)
            return true;
    return false;
}

// Takes one "/name[=value]", the name in lower case; false when it is no
// option or its value is wrong.
bool ReadOption(TCommandLine& Line, const std::string& Name, bool HasValue, const std::string& Value)
{
    if (!HasValue) {
        if (Name == "s")
            Line.Silent = true;
        else if (Name == "passive")
            Line.Passive = true;
        else if (Name == "?")
            Line.Help = true;
        else
            return false;
        return true;
    }
    // Returns before Answers is set, because a log file answers no question of the wizard.
    if (Name == "log") {
        Line.LogFile = Value;
        return !Value.empty();
    }
    Line.Answers = true;
    if (Name == "d") {  // quoted whole: "/D=C:\A B\Q"
        Line.Destination = Value;
        return !Value.empty();
    }
    if (Name == "owner") {
        // An empty name is accepted and differs from no /OWNER at all, which leaves the optional
        // empty.
        Line.Owner = Value;
        return true;
    }
    if (Name == "items") {
        Line.Items = SplitItems(Value);
        return true;
    }
    for (const auto& Option : FolderOptions)
        if (Name == Option.Name)
            return ReadFolder(Value, Line.*Option.Answer);
    for (const auto& Option : SwitchOptions)
        if (Name == Option.Name)
            return ReadSwitch(Value, Line.*Option.Answer);
    // The fields are plain bools, so the value is read here first; "/OVERWRITE=2" changes no field
    // and ends in the false below.
    std::optional<bool> Yes;
    for (const auto& Option : YesOptions)
        if (Name == Option.Name && ReadSwitch(Value, Yes)) {
            Line.*Option.Answer = *Yes;
            return true;
        }
    return false;
}

}  // namespace

TCommandLine ParseCommandLine(const std::string& CommandLine)
{
    TCommandLine Line;
    size_t Pos = 0;
    // The program's own name, read like an argument so that a quoted path with blanks is passed
    // whole.
    NextArgument(CommandLine, Pos);
    while ((Pos = SkipBlanks(CommandLine, Pos)) < CommandLine.size()) {
        // The destination may hold blanks and is not quoted: the rest of the
        // line; or all of it is quoted after "=": /D="C:\A B\Q".
        if (CommandLine.size() - Pos >= 3 && SameTextAscii(CommandLine.substr(Pos, 3), "/D=")) {
            Line.Destination = Trim(CommandLine.substr(Pos + 3));
            const std::string& D = Line.Destination;
            // The quotes go only if the second one is the last character; with more quotes inside,
            // the text stays as it is.
            if (D.size() >= 2 && D.front() == '"' && D.find('"', 1) == D.size() - 1)
                Line.Destination = D.substr(1, D.size() - 2);
            Line.Answers = true;
            if (Line.Destination.empty() && Line.Error.empty())
                Line.Error = "Invalid option: /D=";
            // Everything after /D= belongs to the folder: "/D=C:\A /S" means the folder "C:\A /S"
            // and no silent run.
            break;
        }
        const std::string Argument = NextArgument(CommandLine, Pos);
        Line.AsksSilent = Line.AsksSilent || AsksSilent(Argument);
        const size_t Equals = Argument.find('=');
        const bool HasValue = Equals != std::string::npos;
        const std::string Name = Argument.substr(0, Equals);
        // A bare "/" and anything without a leading slash are refused before ReadOption sees them.
        if (Name.size() < 2 || Name[0] != '/' ||
            !ReadOption(Line, LowerCaseAscii(Name.substr(1)), HasValue,
                        HasValue ? Argument.substr(Equals + 1) : std::string())) {
            if (Line.Error.empty())
                Line.Error = "Invalid option: " + Argument;
        }
    }
    // Answers without a run that uses them would be dropped silently, so they are an error; with
    // /? they are let through.
    if (Line.Error.empty() && !Line.Silent && !Line.Passive && !Line.Help && (Line.Answers || !Line.LogFile.empty()))
        Line.Error = "The options need /S.";
    // The Copy page shows what a log would tell.
    if (Line.Error.empty() && Line.Passive && !Line.Silent && !Line.LogFile.empty())
        Line.Error = "/LOG needs /S.";
    return Line;
}
