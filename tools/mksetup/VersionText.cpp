/*
 * Parses a version and then compares the text with what the parsed version writes, so that parts
 * the parser would drop are reported instead of lost.
 */
#include "VersionText.h"

#include "common/Exceptions.h"
#include "common/TextUtils.h"

namespace {

const char* const AllowedForm =
    "a version is a major number, a point, one digit of minor and one of release number "
    "(2.01), optionally followed by \" beta N\" and \" (press preview)\"";

}  // namespace

std::string ParseVersionText(const std::string& Text, TProgramVersion& Version)
{
    try {
        Version.SetAsString(Text);
    } catch (const EProgramVersionError&) {
        return "\"" + Text + "\" is no version: " + AllowedForm;
    }
    const std::string Written = Trim(Text), ReadBack = Version.AsString();
    // "2.1" matches "2.10" by the added 0 and "2" matches "2.00", while "1.20.1" reads back as
    // 1.20 and matches none.
    if (Written == ReadBack || Written + "0" == ReadBack || Written + ".00" == ReadBack)
        return std::string();
    return "\"" + Text + "\" would read as " + ReadBack + ": " + AllowedForm;
}
