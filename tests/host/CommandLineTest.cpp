// Setup.exe's command line: a table of lines and what each answers, or why
// it is refused.
#include "config/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// The answers of a line, written out in one text to compare.
std::string Describe(const TCommandLine& L)
{
    // A dash stands for an option not given, which differs from one given as 0 or, for a folder,
    // as none.
    auto Switch = [](const std::optional<bool>& B) { return B ? (*B ? "1" : "0") : "-"; };
    auto Folder = [](const TFolderAnswer& F) { return !F.Given ? "-" : F.None ? "none" : F.Folder; };
    // Brackets show where each item begins and ends; a list given but empty would print nothing
    // instead of the dash.
    std::string Items = "-";
    if (L.Items) {
        Items.clear();
        for (const std::string& Item : *L.Items)
            Items += "[" + Item + "]";
    }
    // A refused line is compared by its message alone; what was parsed before the error isn't
    // checked.
    if (!L.Error.empty())
        return "error: " + L.Error;
    // x86 is printed only when given, so the other rows leave it out. The remaining options with
    // values print their label in every row, so an unwanted side effect shows.
    return std::string(L.Silent ? "S" : "") + (L.Help ? "?" : "") + (L.Answers ? " answers" : "") +
           " d=" + L.Destination + " log=" + L.LogFile + " vst2=" + Folder(L.Vst2) +
           " vst3=" + Switch(L.Vst3) + " pt=" + Folder(L.ProTools) + " owner=" + L.Owner.value_or("-") +
           " sm=" + Switch(L.StartMenu) + " dt=" + Switch(L.Desktop) + " items=" + Items +
           " yes=" + (L.Overwrite ? "o" : "") + (L.OtherFolder ? "f" : "") + (L.SharedFolder ? "s" : "") +
           " clap=" + Switch(L.Clap) + " aax=" + Switch(L.Aax) + (L.X86 ? std::string(" x86=") + Switch(L.X86) : "");
}

TEST(CommandLine, Table)
{
    // Unquoted /D takes the rest of the line, so /VST2=none after it becomes part of the folder;
    // blanks at the end are dropped. Other values end at a blank unless quoted: in /ITEMS=Echo,
    // Reverb , the word Reverb is an argument of its own and is refused, while /ITEMS=Echo,,Reverb
    // gives two items and skips the empty one.
    const struct {
        const char* Line;
        // Options need /S, /PASSIVE or /? beside them, and /LOG with /PASSIVE is still refused. Of
        // two /SHAREDFOLDER values the later one counts, so 1 followed by 0 prints no s. With two
        // faulty options the first is reported.
        const char* Parsed;
    } Cases[] = {
        {"Setup.exe", " d= log= vst2=- vst3=- pt=- owner=- sm=- dt=- items=- yes= clap=- aax=-"},
        {"\"C:\\My Downloads\\Setup.exe\"  /s", "S d= log= vst2=- vst3=- pt=- owner=- sm=- dt=- items=- yes= clap=- aax=-"},
        {"Setup.exe /?", "? d= log= vst2=- vst3=- pt=- owner=- sm=- dt=- items=- yes= clap=- aax=-"},
        {"Setup.exe /S /D=C:\\Program Files\\Brindle Echo 2  ",
         "S answers d=C:\\Program Files\\Brindle Echo 2 log= vst2=- vst3=- pt=- owner=- sm=- dt=- items=- yes= clap=- aax=-"},
        {"Setup.exe /S /d=C:\\A /VST2=none", "S answers d=C:\\A /VST2=none log= vst2=- vst3=- pt=- owner=- "
                                             "sm=- dt=- items=- yes= clap=- aax=-"},
        {"Setup.exe /S /vst2=\"C:\\Vst Plugins\" /Vst3=0 /RTAS=NONE /OWNER=\"Ann Lee\" /STARTMENU=1 "
         "/desktop=0 \"/LOG=C:\\temp\\setup log.txt\"",
         "S answers d= log=C:\\temp\\setup log.txt vst2=C:\\Vst Plugins vst3=0 pt=none owner=Ann Lee sm=1 "
         "dt=0 items=- yes= clap=- aax=-"},
        {"Setup.exe /S /PROTOOLS=D:\\Digi /ITEMS=Echo, Reverb ,", "error: Invalid option: Reverb"},
        {"Setup.exe /S /PROTOOLS=D:\\Digi /ITEMS=Echo,,Reverb /OWNER=",
         "S answers d= log= vst2=- vst3=- pt=D:\\Digi owner= sm=- dt=- items=[Echo][Reverb] yes= clap=- aax=-"},
        {"Setup.exe /S /OVERWRITE=1 /OtherFolder=1 /SHAREDFOLDER=1 /SharedFolder=0",
         "S answers d= log= vst2=- vst3=- pt=- owner=- sm=- dt=- items=- yes=of clap=- aax=-"},
        {"Setup.exe /S /X", "error: Invalid option: /X"},
        {"Setup.exe /S /S=1", "error: Invalid option: /S=1"},
        {"Setup.exe /S S", "error: Invalid option: S"},
        {"Setup.exe /S /VST3=yes", "error: Invalid option: /VST3=yes"},
        {"Setup.exe /S /CLAP=0 /aax=1", "S answers d= log= vst2=- vst3=- pt=- owner=- sm=- dt=- items=- yes= clap=0 aax=1"},
        {"Setup.exe /S /AAX=", "error: Invalid option: /AAX="},
        {"Setup.exe /S /ALLUSERS=1", "S answers d= log= vst2=- vst3=- pt=- owner=- sm=- dt=- items=- yes= clap=- aax=-"},
        {"Setup.exe /S /ALLUSERS=yes", "error: Invalid option: /ALLUSERS=yes"},
        {"Setup.exe /PASSIVE /VST2=none /D=C:\\A", " answers d=C:\\A log= vst2=none vst3=- pt=- owner=- sm=- dt=- items=- yes= clap=- aax=-"},
        {"Setup.exe /PASSIVE /LOG=x.log", "error: /LOG needs /S."},
        {"Setup.exe /S /x86=1", "S answers d= log= vst2=- vst3=- pt=- owner=- sm=- dt=- items=- yes= clap=- aax=- x86=1"},
        {"Setup.exe /S /VST2=", "error: Invalid option: /VST2="},
        {"Setup.exe /S /LOG=", "error: Invalid option: /LOG="},
        {"Setup.exe /S /D=  ", "error: Invalid option: /D="},
        {"Setup.exe /S /OVERWRITE=2 /X", "error: Invalid option: /OVERWRITE=2"},
        {"Setup.exe /D=C:\\A", "error: The options need /S."},
        {"Setup.exe /LOG=C:\\a.txt", "error: The options need /S."},
        {"Setup.exe /? /VST3=1", "? answers d= log= vst2=- vst3=1 pt=- owner=- sm=- dt=- items=- yes= clap=- aax=-"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Describe(ParseCommandLine(Case.Line)), Case.Parsed) << Case.Line;
}

// Tools that quote each argument (.NET's ArgumentList, PowerShell 7,
// Python's subprocess) write the destination quoted whole, or its value.
TEST(CommandLine, QuotedDestination)
{
    // Quotes around the whole argument end it, so /LOG may follow /D there. Quotes around the
    // value alone are removed only if they enclose all of it; in the last row another quote stands
    // inside, and the text keeps its quotes.
    const struct {
        const char *Line, *Destination;
    } Cases[] = {
        {"Setup.exe /S \"/D=C:\\A B\\Q\"", "C:\\A B\\Q"},
        {"Setup.exe /S /D=\"C:\\A B\\Q\"", "C:\\A B\\Q"},
        {"Setup.exe /S /D=\"C:\\A B\\Q\"  ", "C:\\A B\\Q"},
        {"Setup.exe /S \"/D=C:\\A B\\Q\" /LOG=x.log", "C:\\A B\\Q"},
        {"Setup.exe /S /D=C:\\A B\\Q", "C:\\A B\\Q"},
        // Not one quoted value: taken as written, as before.
        {"Setup.exe /S /D=\"C:\\A\" B\"", "\"C:\\A\" B\""},
    };
    for (const auto& C : Cases) {
        const TCommandLine L = ParseCommandLine(C.Line);
        EXPECT_EQ(L.Error, "") << C.Line;
        EXPECT_EQ(L.Destination, C.Destination) << C.Line;
    }
    // Quoting doesn't make an empty folder acceptable; the message names the option without its
    // quotes.
    EXPECT_EQ(ParseCommandLine("Setup.exe /S \"/D=\"").Error, "Invalid option: /D=");
}

// Any spelling of "silent" means no box, also where the line is refused.
TEST(CommandLine, AsksSilent)
{
    // An unknown /X doesn't keep the later /s from setting the flag; a dash works like the slash,
    // and case doesn't count.
    for (const char* Line : {"Setup.exe /S", "Setup.exe /S /?", "Setup.exe /SILENT", "Setup.exe /verysilent /D=C:\\A",
                             "Setup.exe /Q", "Setup.exe /quiet", "Setup.exe -s", "Setup.exe /X /s", "Setup.exe \"/S\""})
        EXPECT_TRUE(ParseCommandLine(Line).AsksSilent) << Line;
    // The switch must be a whole argument: /SILENTLY isn't one, /S after an unquoted /D belongs to
    // the folder, and in /OWNER=/S it is the value.
    for (const char* Line : {"Setup.exe", "Setup.exe /?", "Setup.exe /SILENTLY", "Setup.exe /D=C:\\A /S",
                             "Setup.exe /OWNER=/S"})
        EXPECT_FALSE(ParseCommandLine(Line).AsksSilent) << Line;
}

}  // namespace
