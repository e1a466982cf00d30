// Which wizard pages a product shows and how Next and Back walk them.
#pragma once

#include <cstdint>

enum TWizardPage {
    pgWelcome,
    pgLicense,
    pgBundleItems,
    pgVstPlugins,
    pgDigiPlugins,
    pgDest,
    pgPersonalize,
    pgIcon,
    pgCopy,
    pgReady,
    WizardPageCount
};

// What of the installation model decides the optional pages.
struct TPageRules {
    bool IsBundle = false;
    uint8_t Pages = 0;               // pf* bits
    uint8_t AvailableShortcuts = 0;  // sc* bits
    bool Formats = false;            // CLAP or AAX plug-ins: the VST page offers each format
};

// An index outside the wizard counts as shown: it only arises as a step past
// either end, which showing ignores.
bool IsPageShown(const TPageRules& Rules, int Page);
// From From, the first shown page in Direction (-1 back, +1 next).
int NextShownPage(const TPageRules& Rules, int From, int Direction);
// The last question page: the highest shown page before copying (5, 6 or 7).
int InstallPageOf(const TPageRules& Rules);
