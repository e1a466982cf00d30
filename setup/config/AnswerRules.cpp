#include "AnswerRules.h"

#include "common/PathUtils.h"

TAnswerFindings CheckBundleItems(const TSetupModel& Model, const TAnswers& Answers)
{
    if (Model.Config().IsBundle && !Answers.AnyItemSelected())
        return {{TAnswerRule::NoItemSelected, std::string()}};
    return {};
}

TAnswerFindings CheckPluginFolder(const TSetupModel& Model, const TAnswers& Answers, TPluginFolder Which,
                                  bool Named)
{
    const bool Vst = Which == TPluginFolder::Vst2;
    const bool Install = Vst ? Answers.VstPluginInstall : Answers.DigiPluginInstall;
    const std::string& Folder = Vst ? Answers.VstPluginFolder : Answers.DigiPluginFolder;
    const bool Asked = (Model.Config().Pages & (Vst ? pfVstPluginFolder : pfDigiPluginFolder)) != 0;
    if (!Install || !(Asked || Named))
        return {};
    // An empty Pro Tools folder installs none; an empty VST 2 folder while
    // VST 2 is on would silently do the same. A relative folder would be
    // found from wherever Setup runs.
    if (Folder.empty() ? Vst : !(IsAbsolutePath(Folder) && Model.FolderExists(Folder)))
        return {{TAnswerRule::FolderNotFound, Folder}};
    return {};
}

TAnswerFindings CheckDestination(const TSetupModel& Model, const TAnswers& Answers)
{
    const std::string& Folder = Answers.ProgramFolder;
    // A relative folder would land wherever Setup was started from, and the
    // uninstaller, started elsewhere, could not find it again.
    if (!IsAbsolutePath(Folder) || !Model.CanCreateFolder(Folder))
        return {{TAnswerRule::CannotCreateFolder, Folder}};
    if (Model.UninstallerFile(Folder).empty())
        return {{TAnswerRule::NoUninstallerName, Folder}};
    TAnswerFindings Findings;
    const std::string OtherProduct = Model.OtherProductIn(Folder);
    if (!OtherProduct.empty())
        Findings.push_back({TAnswerRule::OtherProduct, OtherProduct});
    const TMachineState& Machine = Model.Machine();
    if (!Machine.IsInstalled)
        return Findings;
    const bool SameMajor = Model.ProductVersion().Major == Machine.InstalledVersion.Major;
    const bool SameLocation = Model.IsSameFolder(Folder, Machine.InstalledLocation);
    if (SameMajor && Machine.InstalledVersion.Compare(Model.ProductVersion()) > 0)
        Findings.push_back({TAnswerRule::Downgrade, Machine.InstalledVersion.AsString()});
    if (SameMajor && !SameLocation)
        Findings.push_back({TAnswerRule::DifferentFolder, std::string()});
    if (!SameMajor && SameLocation)
        Findings.push_back({TAnswerRule::Overwrite, std::string()});
    return Findings;
}

TAnswerFindings CheckOwner(const TSetupModel& Model, const TAnswers& Answers)
{
    if ((Model.Config().Pages & pfPersonalization) && Answers.OwnerName.empty())
        return {{TAnswerRule::OwnerRequired, std::string()}};
    return {};
}
