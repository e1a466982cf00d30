// The wizard's page walk: which pages a product shows, where Next and Back
// lead and which page installs.
#include "config/SetupModel.h"
#include "ui/PageSequence.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Follows Next from the welcome page and returns the pages met, both ends included. Appending
// pgReady is the sole exit from the loop, so the rules under test must lead there.
std::vector<int> WalkForward(const TPageRules& Rules)
{
    std::vector<int> Pages{pgWelcome};
    while (Pages.back() != pgReady)
        Pages.push_back(NextShownPage(Rules, Pages.back(), +1));
    return Pages;
}

struct TSequenceCase {
    const char* Name;
    TPageRules Rules;
    std::vector<int> Pages;
    // The last page the user passes before page 8. With pages 0, 1, 5, 6, 8, 9 that is 6,
    // pgPersonalize.
    int InstallPage;
};

TEST(PageSequence, ShowsTheProductsPagesInOrder)
{
    const uint8_t AllPages = pfVstPluginFolder | pfDigiPluginFolder | pfPersonalization;
    // Expected pages are plain numbers, so renumbering the page constants shows up here. The last
    // case has no folder flags, yet its fourth field brings up page 3.
    const TSequenceCase Cases[] = {
        {"plug-in folders, start menu only", {false, pfVstPluginFolder | pfDigiPluginFolder, scStartMenu},
         {0, 1, 3, 4, 5, 7, 8, 9}, pgIcon},
        {"nothing optional", {false, 0, 0}, {0, 1, 5, 8, 9}, pgDest},
        {"personalization, no shortcuts", {false, pfPersonalization, 0}, {0, 1, 5, 6, 8, 9}, pgPersonalize},
        {"desktop shortcut only", {false, 0, scDesktop}, {0, 1, 5, 7, 8, 9}, pgIcon},
        {"bundle with everything", {true, AllPages, scStartMenu | scDesktop}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, pgIcon},
        {"bundle, Pro Tools only", {true, pfDigiPluginFolder, 0}, {0, 1, 2, 4, 5, 8, 9}, pgDest},
        {"CLAP or AAX: the formats on the VST page", {false, 0, 0, true}, {0, 1, 3, 5, 8, 9}, pgDest},
    };
    for (const TSequenceCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(WalkForward(Case.Rules), Case.Pages);
        EXPECT_EQ(InstallPageOf(Case.Rules), Case.InstallPage);
    }
}

TEST(PageSequence, BackSkipsHiddenPagesAndStepsPastTheEndsAreShown)
{
    // The two rules differ in the bundle flag alone, which decides whether Back from pgDest stops
    // at pgBundleItems or goes on to pgLicense.
    const TPageRules Single{false, 0, 0}, Bundle{true, 0, 0};
    EXPECT_EQ(NextShownPage(Single, pgDest, -1), pgLicense);
    EXPECT_EQ(NextShownPage(Bundle, pgDest, -1), pgBundleItems);
    EXPECT_EQ(NextShownPage(Single, pgWelcome, -1), -1);
    EXPECT_EQ(NextShownPage(Single, pgReady, +1), WizardPageCount);
}

}  // namespace
