// TFileEnumerator on real folders under Wine.
#include "WinTestFiles.h"
#include "common/FileEnumerator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs one enumeration to its end and sorts the names, since the order in which a file system
// returns them is not fixed.
std::vector<std::string> List(const std::string& Pattern, int32_t Mask)
{
    std::vector<std::string> Names;
    TFileEnumerator E(Pattern, Mask);
    while (E.Next())
        Names.push_back(E.Name());
    // Once Next has returned false, the last name found must not linger.
    EXPECT_EQ(E.Name(), "");
    std::sort(Names.begin(), Names.end());
    return Names;
}

TEST(FileEnumerator, AttributeMasks)
{
    const std::string D = FreshTestFolder();
    for (const char* Name : {"a.txt", "h.txt", "s.txt", "r.txt", "l.lnk"})
        WriteFileBytes(D + Name, Name);
    CreateDirectoryA((D + "Sub").c_str(), nullptr);
    // SetFileAttributesA replaces the whole set, so each of these files is left with just the one
    // attribute.
    ASSERT_TRUE(SetFileAttributesA((D + "h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesA((D + "s.txt").c_str(), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(SetFileAttributesA((D + "r.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    // Read back because a file system may accept the call and drop the attribute; the masks below
    // would then fail for the wrong reason.
    ASSERT_TRUE(GetFileAttributesA((D + "h.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN)
        << "the file system keeps no DOS attributes";

    using V = std::vector<std::string>;
    EXPECT_EQ(List(D + "*.*", faReadOnly | faArchive), (V{"a.txt", "l.lnk", "r.txt"}));
    // Mask 0 still finds the read-only file: the mask admits hidden files, system files and
    // folders, and does not filter the others.
    EXPECT_EQ(List(D + "*.*", 0), (V{"a.txt", "l.lnk", "r.txt"}));
    EXPECT_EQ(List(D + "*.*", faHidden), (V{"a.txt", "h.txt", "l.lnk", "r.txt"}));
    // In byte order capitals sort before small letters, so Sub comes ahead of a.txt.
    EXPECT_EQ(List(D + "*.*", faAnyFile),
              (V{".", "..", "Sub", "a.txt", "h.txt", "l.lnk", "r.txt", "s.txt"}));
    EXPECT_EQ(List(D + "*.lnk", faReadOnly | faArchive), (V{"l.lnk"}));

    // The capital S must also match s.txt, as patterns ignore letter case.
    TFileEnumerator E(D + "S*", faAnyFile);
    std::vector<std::pair<std::string, bool>> Seen;
    while (E.Next())
        Seen.emplace_back(E.Name(), E.HasAttribute(faDirectory));
    std::sort(Seen.begin(), Seen.end());
    EXPECT_EQ(Seen, (std::vector<std::pair<std::string, bool>>{{"Sub", true}, {"s.txt", false}}));
    // After the end no attribute may be reported, not even for a mask of all of them.
    EXPECT_FALSE(E.HasAttribute(faAnyFile));
}

TEST(FileEnumerator, EmptyAndMissingFolders)
{
    const std::string D = FreshTestFolder();
    // The fresh folder still has its . and .. entries, but they are folders, which this mask
    // leaves out.
    for (const std::string& Pattern : {D + "*.*", D + "Missing\\*.*", std::string("Q:\\*.*")}) {
        TFileEnumerator E(Pattern, faReadOnly | faArchive);
        EXPECT_FALSE(E.Next()) << Pattern;
        EXPECT_EQ(E.Name(), "") << Pattern;
        EXPECT_FALSE(E.HasAttribute(faAnyFile)) << Pattern;
        // A second call after the end must stay false and not start over.
        EXPECT_FALSE(E.Next()) << Pattern;
    }
}

}  // namespace
