/*
 * Decides which optional wizard pages a product shows and walks past hidden ones, repeating a step
 * in the given direction until IsPageShown agrees.
 */
#include "ui/PageSequence.h"

#include "config/SetupModel.h"

bool IsPageShown(const TPageRules& Rules, int Page)
{
    switch (Page) {
    case pgBundleItems: return Rules.IsBundle;
    case pgVstPlugins: return (Rules.Pages & pfVstPluginFolder) != 0 || Rules.Formats;
    case pgDigiPlugins: return (Rules.Pages & pfDigiPluginFolder) != 0;
    case pgPersonalize: return (Rules.Pages & pfPersonalization) != 0;
    case pgIcon: return Rules.AvailableShortcuts != 0;
    default: return true;
    }
}

int NextShownPage(const TPageRules& Rules, int From, int Direction)
{
    // At least one step is taken, so From itself is never the answer.
    int Page = From;
    do
        Page += Direction;
    while (!IsPageShown(Rules, Page));
    return Page;
}

int InstallPageOf(const TPageRules& Rules)
{
    return NextShownPage(Rules, pgCopy, -1);
}
