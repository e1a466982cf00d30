// mksetup's check of the names in Setup.ini, on names far longer than any it
// knows: the "did you mean" hints cost memory in proportion to the text.
#include "NameCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The bytes allocated while Counting.
bool Counting = false;
size_t CountedBytes = 0;

}  // namespace

// The sanitizers' runtime, which the host build always has, calls this on
// every allocation.
extern "C" void __sanitizer_malloc_hook(const volatile void*, size_t Size)
{
    if (Counting)
        CountedBytes += Size;
}

namespace {

TEST(NameCheck, LongNamesCostMemoryInProportionToTheText)
{
    const std::string Long(8 * 1024, 'M');
    const std::string OneLetterOff = Long.substr(1) + "N";
    const struct {
        TStringList Lines;
        std::string Warning;
    } Cases[] = {
        {{"[Setup]", Long + "=1"}, "Setup.ini:2: warning: unknown key \"" + Long + "\" in [Setup]"},
        {{"[Components]", Long + "=$ProgramFolder", "[ComponentsOptions]", OneLetterOff + "=NoOverwrite"},
         "Setup.ini:4: warning: [ComponentsOptions] names \"" + OneLetterOff +
             "\", which no [Components] line names as written (letter case counts); did you mean \"" + Long +
             "\"?"},
    };
    for (const auto& Case : Cases) {
        size_t TextBytes = 0;
        for (const std::string& Line : Case.Lines)
            TextBytes += Line.size();
        std::vector<std::string> Warnings;
        CountedBytes = 0;
        Counting = true;
        CheckNames(Case.Lines, "Setup.ini", Warnings);
        Counting = false;
        EXPECT_EQ(Warnings, std::vector<std::string>{Case.Warning});
        if (CountedBytes == 0)
            GTEST_SKIP() << "no sanitizer runtime counts allocations in this build";
        // Copies of the lines and the messages; a table of both names'
        // lengths would take thousands of bytes for each byte of text.
        EXPECT_LT(CountedBytes, 64 * TextBytes) << Case.Lines[0];
    }
}

}  // namespace
