// The answers' rules, shared by the wizard and /S: which answers are
// refused and which questions they raise, on a machine of fixtures.
#include "FakeModel.h"
#include "config/AnswerRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "Rule subject" a finding, joined by "; ".
std::string Described(const TAnswerFindings& Findings)
{
    // Indexed by the number of the TAnswerRule, so the names must stand in the order of the enum;
    // a rule added there needs its name at the same place here.
    static const char* const Names[] = {"NoItemSelected", "FolderNotFound",  "CannotCreateFolder",
                                        "NoUninstallerName", "OwnerRequired", "OtherProduct",
                                        "Downgrade",      "DifferentFolder", "Overwrite"};
    std::string Text;
    for (const TAnswerFinding& F : Findings) {
        if (!Text.empty())
            Text += "; ";
        Text += Names[static_cast<int>(F.Rule)];
        if (!F.Subject.empty())
            Text += " " + F.Subject;
        // The questions come last in the enum: a rule below OtherProduct refuses outright, one
        // from OtherProduct on can be answered Yes.
        EXPECT_EQ(F.IsQuestion(), F.Rule >= TAnswerRule::OtherProduct);
    }
    return Text;
}

// Each row loads a fresh model, sets the install switch and folder of one plug-in kind and
// compares the findings as text; an empty text means accepted.
TEST(AnswerRules, PluginFolders)
{
    const struct {
        const char* Name;
        const char* Pages;
        TPluginFolder Which;
        // Named makes the check apply although the product doesn't ask for the folder: with Pages
        // empty, D:\Missing passes when Named is false and is refused when it is true.
        bool Named, Install;
        const char* Folder;
        const char* Findings;
    } Cases[] = {
        {"existing", "VstPluginFolder=1", TPluginFolder::Vst2, false, true, "C:\\VstPlugins", ""},
        {"missing", "VstPluginFolder=1", TPluginFolder::Vst2, false, true, "D:\\Missing", "FolderNotFound D:\\Missing"},
        {"empty VST 2", "VstPluginFolder=1", TPluginFolder::Vst2, false, true, "", "FolderNotFound"},
        {"empty Pro Tools installs none", "DigiPluginFolder=1", TPluginFolder::ProTools, false, true, "", ""},
        {"missing Pro Tools", "DigiPluginFolder=1", TPluginFolder::ProTools, false, true, "D:\\Missing",
         "FolderNotFound D:\\Missing"},
        {"relative", "VstPluginFolder=1", TPluginFolder::Vst2, false, true, "VstPlugins", "FolderNotFound VstPlugins"},
        {"turned off", "VstPluginFolder=1", TPluginFolder::Vst2, false, false, "D:\\Missing", ""},
        {"not asked", "", TPluginFolder::Vst2, false, true, "D:\\Missing", ""},
        {"named without the page", "", TPluginFolder::Vst2, true, true, "D:\\Missing", "FolderNotFound D:\\Missing"},
        {"named and existing", "", TPluginFolder::ProTools, true, true, "C:\\VstPlugins", ""},
    };
    for (const auto& C : Cases) {
        TFakeModel M;
        // VstPlugins is listed as existing so that the relative row can fail only because of its
        // relative path, not because the folder is missing.
        M.ExistingFolders = {"C:\\VstPlugins", "VstPlugins"};
        M.Load(std::string(MinimalIni) + "[Pages]\n" + C.Pages + "\n");
        TAnswers A = M.Answers();
        (C.Which == TPluginFolder::Vst2 ? A.VstPluginInstall : A.DigiPluginInstall) = C.Install;
        (C.Which == TPluginFolder::Vst2 ? A.VstPluginFolder : A.DigiPluginFolder) = C.Folder;
        EXPECT_EQ(Described(CheckPluginFolder(M, A, C.Which, C.Named)), C.Findings) << C.Name;
    }
}

TEST(AnswerRules, Destination)
{
    TUninstallerFile Foreign;  // no uninstall data of ours
    Foreign.Exists = true;
    TUninstallerFile Reverb;
    Reverb.Exists = Reverb.Readable = true;
    Reverb.ProductName = "Brindle Reverb";
    Reverb.Version.SetAsString("1.10");
    const struct {
        const char* Name;
        const char* Version;    // this release
        const char* Installed;  // the earlier installation's, in D:\Echo 2; null: none
        const char* Folder;
        const TUninstallerFile* Uninstaller;  // its Uninst.exe, or all nine names
        bool AllNamesTaken;
        const char* Findings;
    } Cases[] = {
        {"fresh", "2.01", nullptr, "C:\\Echo\\", nullptr, false, ""},
        {"relative", "2.01", nullptr, "Echo\\", nullptr, false, "CannotCreateFolder Echo\\"},
        {"cannot be created", "2.01", nullptr, "Q:\\No\\", nullptr, false, "CannotCreateFolder Q:\\No\\"},
        {"no uninstaller name", "2.01", nullptr, "C:\\Echo\\", &Foreign, true, "NoUninstallerName C:\\Echo\\"},
        {"another product", "2.01", nullptr, "C:\\Echo\\", &Reverb, false, "OtherProduct Brindle Reverb 1.10"},
        {"upgrade in place", "2.01", "2.00", "d:\\echo 2\\", nullptr, false, ""},
        {"upgrade elsewhere", "2.01", "2.00", "C:\\Echo\\", nullptr, false, "DifferentFolder"},
        {"downgrade in place", "2.01", "2.05", "D:\\Echo 2\\", nullptr, false, "Downgrade 2.05"},
        {"next major over the earlier", "3.00", "2.00", "D:\\Echo 2\\", nullptr, false, "Overwrite"},
        {"next major elsewhere", "3.00", "2.00", "C:\\Echo\\", nullptr, false, ""},
        {"in their order", "2.01", "2.05", "C:\\Echo\\", &Reverb, false,
         "OtherProduct Brindle Reverb 1.10; Downgrade 2.05; DifferentFolder"},
    };
    for (const auto& C : Cases) {
        TFakeModel M;
        M.Version.SetAsString(C.Version);
        if (C.Installed) {
            // The earlier installation is always registered under 2.0. The 2.01 rows treat it as
            // the one being updated, so a folder elsewhere raises DifferentFolder; the 3.00 rows
            // may stand beside it, and only its own folder raises Overwrite.
            M.SubKeys["M\\software\\brindle\\echo"] = {"2.0"};
            M.Registry["M\\software\\brindle\\echo\\2.0"] = {{"VersionString", C.Installed},
                                                              {"Location", "D:\\Echo 2\\"}};
        }
        M.UncreatableFolders = {"Q:\\No\\"};
        // One file is named Uninst.exe; with AllNamesTaken the loop adds Uninst2.exe to
        // Uninst9.exe. The Foreign row then has no name left and is refused, while a single
        // readable Reverb file raises a question.
        if (C.Uninstaller)
            for (int N = 1; N <= (C.AllNamesTaken ? 9 : 1); ++N)
                M.Uninstallers[C.Folder + std::string("Uninst") + (N > 1 ? std::to_string(N) : "") + ".exe"] =
                    *C.Uninstaller;
        M.Load(MinimalIni);
        TAnswers A = M.Answers();
        A.ProgramFolder = C.Folder;
        // The text also fixes the order of the findings: the last row expects OtherProduct, then
        // Downgrade, then DifferentFolder, which is the order in which the wizard asks.
        EXPECT_EQ(Described(CheckDestination(M, A)), C.Findings) << C.Name;
    }
}

TEST(AnswerRules, BundleItemsAndOwner)
{
    TFakeModel Bundle;
    // Two items, so SelectedItems has two entries below, and one ticked is enough.
    Bundle.BundleInfo = "A=1.00\nB=1.00\n";
    Bundle.Load(std::string(MinimalIni) + "IsBundle=1\nBundleRegistryRoot=Software\\Brindle\n");
    TAnswers A = Bundle.Answers();
    // The answers as loaded already pass, so at least one item starts out selected.
    EXPECT_EQ(Described(CheckBundleItems(Bundle, A)), "");
    A.SelectedItems = {false, true};
    EXPECT_EQ(Described(CheckBundleItems(Bundle, A)), "");
    A.SelectedItems = {false, false};
    EXPECT_EQ(Described(CheckBundleItems(Bundle, A)), "NoItemSelected");

    TFakeModel Personal;
    Personal.Load(std::string(MinimalIni) + "[Pages]\nPersonalization=1\n");
    A = Personal.Answers();
    EXPECT_EQ(Described(CheckOwner(Personal, A)), "");  // the user's name
    A.OwnerName.clear();
    EXPECT_EQ(Described(CheckOwner(Personal, A)), "OwnerRequired");
    // The answers still have the empty owner name; it passes here because this product has no
    // Personalization page.
    TFakeModel Plain;
    Plain.Load(MinimalIni);
    EXPECT_EQ(Described(CheckOwner(Plain, A)), "");
}

}  // namespace
