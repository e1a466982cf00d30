// The program's messages, loaded from the string table built into this test
// program exactly as into Setup.
#include "desktop/ResourceStrings.h"

#include <gtest/gtest.h>

namespace {

// Loads messages by number through LoadResString and compares their full text, so a changed word,
// break or identifier fails a test. The table below is a second copy of the program's messages and
// has to change together with them. The other test covers numbers that have no message.
TEST(ResourceStrings, EveryMessageLoadsWithItsText)
{
    // Placeholders such as $ProductName and %s stand here as stored, since loading must not fill
    // them in. Breaks are a lone CR, not CR LF.
    const struct {
        int Id;
        const char* Text;
    } Messages[] = {
        {65232, "It is recommended to install this new version of $ProductName\rinto a new folder to "
                "preserve your currently installed copy.\r\rAre you sure you want to overwrite your "
                "existing copy?"},
        {65233, "Please enter your name first."},
        {65234, "Select the folder in which $ProductName will be installed:"},
        {65235, "Select the VST plugin folder on your computer:"},
        {65236, "Select the Pro Tools plugin folder on your computer:"},
        {65237, "$FullProductName has not been fully installed yet.\rAre you sure you want to cancel "
                "$ProductName Setup?"},
        {65238, "You must have Administrator or Power User rights to install\r$ProductName on this "
                "computer. Setup will now close.\r\rPlease log on as a different user and try again."},
        {65239, "Are you sure you want to completely remove %s\rand all of its components?"},
        {65240, "Uninstallation successfully completed."},
        {65241, "Uninstallation successfully completed.\r\rSome items could not be removed. You "
                "should manually \rremove items related to %s."},
        {65242, "You must have Administrator or Power User rights to uninstall %s.\rPlease log on as "
                "a different user and try again."},
        {65253, "There is not enough space on the destination drive.\rPlease free up some space and "
                "then try again"},
        {65258, "You need to install at least one item."},
        {65261, "Could not create the folder '%s'.\rPlease specify a valid name."},
        {65262, "The folder '%s' does not exist.\rPlease specify an existing folder."},
        {65263, "It is recommended to install this new version of $ProductName\rinto the same folder "
                "as your existing copy. This will ensure\rthat your currently installed version is "
                "upgraded properly.\r\rAre you sure you want to install it to a different folder?"},
        {65264, "This folder already holds %s, another product with its own\runinstaller. It is "
                "recommended to install $ProductName\rinto a folder of its own.\r\rAre you sure you "
                "want to install it into this folder?"},
    };
    // The identifier is printed with a failure, and the loop goes on to the remaining messages.
    for (const auto& M : Messages)
        EXPECT_EQ(LoadResString(M.Id), M.Text) << M.Id;
}

// A missing message is not an error for the caller: the result is an empty string and nothing is
// raised.
TEST(ResourceStrings, MissingIdGivesEmptyText)
{
    // Windows keeps strings in blocks of 16. 65243 lies in the block from 65232 to 65247 and 65265
    // in the one from 65264 to 65279, so both are empty places in blocks that exist. 65231 comes
    // just before the first message, and 0 and 65535 are the ends of the 16-bit range.
    for (int Id : {0, 1, 65231, 65243, 65265, 65535})
        EXPECT_EQ(LoadResString(Id), "") << Id;
}

}  // namespace
