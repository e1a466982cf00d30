// Setup.exe /S: the wizard's checks and questions put to the command line
// instead of the user, then the install run, with a log instead of pages.
#include "InstallLock.h"
#include "InstallRun.h"
#include "SilentLog.h"
#include "SilentRun.h"

#include "common/Exceptions.h"
#include "common/KernelHandle.h"
#include "common/PathUtils.h"
#include "common/TextUtils.h"
#include "config/SetupInstaller.h"
#include "desktop/ResourceStrings.h"
#include "desktop/StringIds.h"

#include <memory>

namespace {

class TLoggedProgress final : public IInstallProgress {
public:
    explicit TLoggedProgress(TSilentLog& Log) : FLog(Log) {}
    void SetProgress(int) override {}
    void SetStatus(const std::string& Text) override { FLog.Add(Text); }
    void KeepAnswering() override {}

private:
    TSilentLog& FLog;
};

// Whether the process runs as the LocalSystem account, as deployment
// tools start installers.
bool RunsAsLocalSystem()
{
    HANDLE Token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &Token))
        return false;
    const TKernelHandle Owned(Token);
    alignas(TOKEN_USER) unsigned char User[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD Size = 0;
    SID_IDENTIFIER_AUTHORITY Nt = SECURITY_NT_AUTHORITY;
    PSID System = nullptr;
    if (!GetTokenInformation(Token, TokenUser, User, sizeof User, &Size) ||
        !AllocateAndInitializeSid(&Nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &System))
        return false;
    const bool Is = EqualSid(reinterpret_cast<TOKEN_USER*>(User)->User.Sid, System) != 0;
    FreeSid(System);
    return Is;
}

// Message Id of the string table as the wizard shows it.
std::string WizardText(const TSetupModel& Model, int Id, const std::string& Arg = std::string())
{
    return ReplaceFirst(Model.ExpandText(LoadResString(Id)), "%s", Arg);
}

// A plug-in page's answer: the folder given, "none", or the wizard's own
// folder, which must exist when the wizard asks for it.
void TakePluginFolder(const TSetupModel& Model, const TFolderAnswer& Answer, bool Asked, bool& Install,
                      std::string& Folder, const char* Option)
{
    if (Answer.Given) {
        Install = !Answer.None;
        if (Install)
            Folder = Answer.Folder;
    }
    if (!Install || (!Answer.Given && !Asked) || IsExistingFolder(Folder))
        return;
    const std::string Hint = std::string(" Answer with ") + Option + "=folder or " + Option + "=none.";
    if (Answer.Given)
        throw ESilentStop(ecAnswerRefused, WizardText(Model, SFolderNotFound, Folder));
    if (Folder.empty())
        throw ESilentStop(ecUnanswered, std::string("The plug-in folder for ") + Option + " is not known." + Hint);
    throw ESilentStop(ecUnanswered, WizardText(Model, SFolderNotFound, Folder) + Hint);
}

void TakeItems(TSetupInstaller& Model, const std::vector<std::string>& Names)
{
    for (const auto& Item : Model.BundleItems)
        Item->Selected = false;
    for (const std::string& Name : Names) {
        bool Found = false;
        for (const auto& Item : Model.BundleItems)
            if (SameTextAscii(Item->Name, Name))
                Found = Item->Selected = true;
        if (!Found)
            throw ESilentStop(ecAnswerRefused, "No bundle item is named '" + Name + "'.");
    }
}

void CheckDestination(const TSetupInstaller& Model, const TCommandLine& Line)
{
    const std::string& Folder = Model.ProgramFolder;
    if (!Model.CanCreateFolder(Folder))
        throw ESilentStop(Line.Destination.empty() ? ecUnanswered : ecAnswerRefused,
                          WizardText(Model, SCannotCreateFolder, Folder));
    if (Model.UninstallerFile(Folder).empty())
        throw ESilentStop(ecAnswerRefused, WizardText(Model, SNoUninstallerName, Folder));
    std::string OtherProduct;
    const uint8_t Questions = Model.DestinationQuestions(Folder, OtherProduct);
    const struct {
        uint8_t Question;
        bool Yes;
        int Id;
        const char* Option;
        int Code;
    } Answers[] = {{dqOtherProduct, Line.SharedFolder, SOtherProductConfirm, "/SHAREDFOLDER=1", ecUnanswered},
                   {dqDowngrade, Line.Downgrade, SDowngradeConfirm, "/DOWNGRADE=1", ecNewerInstalled},
                   {dqDifferentFolder, Line.OtherFolder, SDifferentFolderConfirm, "/OTHERFOLDER=1", ecUnanswered},
                   {dqOverwrite, Line.Overwrite, SOverwriteConfirm, "/OVERWRITE=1", ecUnanswered}};
    for (const auto& Answer : Answers)
        if ((Questions & Answer.Question) && !Answer.Yes)
            throw ESilentStop(Answer.Code,
                              WizardText(Model, Answer.Id,
                                         Answer.Question == dqDowngrade ? Model.InstalledVersion.AsString()
                                                                        : OtherProduct) +
                                  " " + Answer.Option + " answers Yes.");
}


void LogAnswers(TSilentLog& Log, const TSetupInstaller& Model)
{
    auto Folder = [](bool Install, const std::string& Path) { return Install ? Path : std::string("none"); };
    Log.Add("Destination folder: " + Model.ProgramFolder);
    Log.Add(std::string("Links for: ") + (Model.AllUsers ? "all users" : "the user"));
    Log.Add("VST 2 folder: " + Folder(Model.VstPluginInstall, Model.VstPluginFolder));
    Log.Add("VST 3 folder: " + Folder(Model.Vst3PluginInstall, Model.Vst3PluginFolder));
    if (Model.ClapAvailable)
        Log.Add("CLAP folder: " + Folder(Model.ClapPluginInstall, Model.ClapPluginFolder));
    if (Model.AaxAvailable)
        Log.Add("AAX folder: " + Folder(Model.AaxPluginInstall, Model.AaxPluginFolder));
    if (Model.X86Available)
        Log.Add("32-bit VST 3 folder: " + Folder(Model.X86PluginInstall, Model.Vst3PluginFolder32));
    if ((Model.Pages & pfDigiPluginFolder) || Model.HasComponentsIn("$DigiPluginFolder"))
        Log.Add("Pro Tools folder: " + Folder(Model.DigiPluginInstall, Model.DigiPluginFolder));
    for (const auto& Item : Model.BundleItems)
        if (Item->Selected)
            Log.Add("Item: " + Item->Name);
}

// What the run wrote, as its install log records it, and what it left out
// of an earlier uninstaller's log.
void LogWritten(TSilentLog& Log, const TInstallLog& Written)
{
    for (const std::string& Line : Written.Lines())
        Log.Add((IndexOf(Written.Carried(), Line) < Written.Carried().size() ? "Carried: " : "") +
                LoggedItem(Line));
    for (const std::string& Line : Written.NotCarried())
        Log.Add("Not carried: " + LoggedItem(Line));
}

int Install(TSilentLog& Log, const TCommandLine& Line)
{
    std::unique_ptr<TSetupInstaller> Model;
    try {
        // Without the wizard's pages, the picture is never shown nor loaded.
        Model = std::make_unique<TSetupInstaller>();
    } catch (const std::exception& E) {
        throw ESilentStop(ecDamaged, E.what());
    }
    Log.Add("Installing " + Model->FullProductName());
    const TInstallLock Lock(Model->ProductName);
    if (Lock.Taken())
        throw ESilentStop(ecInProgress, ReplaceFirst(LoadResString(SInstallInProgress), "%s", Model->ProductName));
    if (!HasAdminRights())
        throw ESilentStop(ecNoRights, WizardText(*Model, SInstallRightsRequired));
    TakeAnswers(*Model, Line);
    LogAnswers(Log, *Model);
    TLoggedProgress Progress(Log);
    TLoggedBlocked Blocked(Log);
    TInstallLog Written;
    try {
        RunInstall(*Model, Progress, Written, &Blocked);
    } catch (const EInstallUndone& E) {
        for (const std::string& Item : E.NotRestored)
            Log.Add("Not restored: " + Item);
        throw ESilentStop(InstallFailureCode(E), InstallFailureText(E));
    } catch (const std::exception& E) {
        const int Code = InstallFailureCode(E);
        throw ESilentStop(Code, Code == ecNotEnoughSpace ? WizardText(*Model, SNotEnoughSpace) : E.what());
    }
    LogWritten(Log, Written);
    Log.Add("Installation completed.");
    return ecSuccess;
}

}  // namespace

std::string InstallFailureText(const EInstallUndone& E)
{
    if (!E.NotRestored.empty()) {
        std::string Items;
        for (const std::string& Item : E.NotRestored)
            Items += (Items.empty() ? "" : "\r") + Item;
        return ReplaceFirst(ReplaceFirst(LoadResString(SInstallNotRestored), "%s", Items), "%s", E.Message);
    }
    return ReplaceFirst(LoadResString(SInstallRestored), "%s", E.Message);
}

int InstallFailureCode(const std::exception& E)
{
    if (const auto* Undone = dynamic_cast<const EInstallUndone*>(&E))
        return Undone->NotRestored.empty() ? Undone->Code : ecNotRestored;
    if (dynamic_cast<const ENotEnoughSpace*>(&E))
        return ecNotEnoughSpace;
    if (dynamic_cast<const EFilesBlocked*>(&E))
        return ecFilesInUse;
    const bool Damaged = dynamic_cast<const ESetupError*>(&E) || dynamic_cast<const EDecompressionError*>(&E);
    return Damaged ? ecDamaged : ecInstallFailed;
}

void TakeAnswers(TSetupInstaller& Model, const TCommandLine& Line)
{
    if (Line.Items)
        TakeItems(Model, *Line.Items);
    if (Model.IsBundle && !Model.AnyItemSelected())
        throw ESilentStop(ecAnswerRefused, WizardText(Model, SNoItemSelected));
    TakePluginFolder(Model, Line.Vst2, Model.Pages & pfVstPluginFolder, Model.VstPluginInstall,
                     Model.VstPluginFolder, "/VST2");
    if (Line.Vst3)
        Model.Vst3PluginInstall = *Line.Vst3;
    if (Line.Clap)
        Model.ClapPluginInstall = *Line.Clap;
    if (Line.Aax)
        Model.AaxPluginInstall = *Line.Aax;
    if (Line.X86)
        Model.X86PluginInstall = *Line.X86;
    TakePluginFolder(Model, Line.ProTools, Model.Pages & pfDigiPluginFolder, Model.DigiPluginInstall,
                     Model.DigiPluginFolder, "/PROTOOLS");
    // As the Destination page writes it: with a backslash at the end.
    Model.SetProgramFolder(Line.Destination.empty() ? Model.ProgramFolder : Line.Destination);
    CheckDestination(Model, Line);
    if (Line.Owner)
        Model.OwnerName = *Line.Owner;
    if ((Model.Pages & pfPersonalization) && Model.OwnerName.empty())
        throw ESilentStop(Line.Owner ? ecAnswerRefused : ecUnanswered,
                          WizardText(Model, SEnterName) + " Answer with /OWNER=name.");
    Model.SelectedShortcuts = static_cast<uint8_t>((Line.StartMenu.value_or(true) ? scStartMenu : 0) |
                                                   (Line.Desktop.value_or(true) ? scDesktop : 0));
    // Run as SYSTEM, the user's folders would be SYSTEM's, which no one sees.
    Model.AllUsers = Line.AllUsers.value_or(RunsAsLocalSystem());
}

int RunSilentInstall(const TCommandLine& Line)
{
    // A refused line touches no file, the log's included.
    if (!Line.Error.empty())
        return ecCommandLine;
    std::unique_ptr<TSilentLog> Log;
    try {
        Log = std::make_unique<TSilentLog>(Line.LogFile);
    } catch (const Exception&) {
        return ecCommandLine;
    }
    int Code = ecInstallFailed;
    std::string Message;
    try {
        return Log->Finish(Install(*Log, Line));
    } catch (const ESilentStop& Stop) {
        Code = Stop.Code;
        Message = Stop.Message;
    } catch (const std::exception& E) {
        Message = E.what();
    }
    // A log that cannot take the error still leaves the exit code.
    try {
        Log->Error(Message);
    } catch (const std::exception&) {
    }
    return Log->Finish(Code);
}
