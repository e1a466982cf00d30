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
#include "config/AnswerRules.h"
#include "config/SetupInstaller.h"
#include "desktop/ResourceStrings.h"
#include "desktop/StringIds.h"

#include <memory>

namespace {

// Stands in for the wizard's progress page: status texts become log lines, while progress numbers
// and the calls to keep a window answering have no use here and are dropped.
class TLoggedProgress final : public IInstallProgress {
public:
    explicit TLoggedProgress(TSilentLog& Log) : FLog(Log) {}
    void SetProgress(int) override {}
    void SetStatus(const std::string& Text) override { FLog.Add(Text); }
    void KeepAnswering() override {}

private:
    // Held by reference, so the log must outlive this object; Install makes both adapters as
    // locals around a log that its caller owns.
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
    // TOKEN_USER holds only a pointer to the account's SID, and Windows puts the SID's own bytes
    // behind it in the same buffer. The size is therefore the structure plus the longest SID, and
    // the alignment makes the cast below valid.
    alignas(TOKEN_USER) unsigned char User[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD Size = 0;
    SID_IDENTIFIER_AUTHORITY Nt = SECURITY_NT_AUTHORITY;
    PSID System = nullptr;
    // The SID is allocated only once the token has been read, so this return leaves nothing to
    // free. A failure counts as "not SYSTEM".
    if (!GetTokenInformation(Token, TokenUser, User, sizeof User, &Size) ||
        !AllocateAndInitializeSid(&Nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &System))
        return false;
    // The SID built above is S-1-5-18: authority 5 with the single sub-authority 18.
    const bool Is = EqualSid(reinterpret_cast<TOKEN_USER*>(User)->User.Sid, System) != 0;
    FreeSid(System);
    return Is;
}

// Message Id of the string table as the wizard shows it.
std::string WizardText(const TSetupModel& Model, int Id, const std::string& Arg = std::string())
{
    // The "$" variables are expanded before Arg goes in, so a "$" in a folder's name is not taken
    // for a variable. Without Arg the "%s" simply disappears.
    return ReplaceFirst(Model.ExpandText(LoadResString(Id)), "%s", Arg);
}

// A plug-in page's answer: the folder given, "none", or the wizard's own.
void TakePluginFolder(const TFolderAnswer& Answer, bool& Install, std::string& Folder)
{
    // An option left out changes nothing: both fields keep the wizard's starting answer.
    if (!Answer.Given)
        return;
    // "none" turns the plug-in off but leaves the folder's text as it was.
    Install = !Answer.None;
    if (Install)
        Folder = Answer.Folder;
}

// The names replace the starting selection rather than add to it, as the list begins with nothing
// selected. An empty list gets through here and is left to the item check in TakeAnswers.
void TakeItems(const TSetupModel& Model, const std::vector<std::string>& Names, TAnswers& Answers)
{
    Answers.SelectedItems = std::vector<bool>(Model.BundleItemCount(), false);
    for (const std::string& Name : Names) {
        bool Found = false;
        // No break after a match: if several items share a name, all of them are selected. Names
        // compare without regard to ASCII case.
        for (size_t I = 0; I < Model.BundleItemCount(); ++I)
            if (SameTextAscii(Model.BundleItem(I).Name, Name))
                Found = Answers.SelectedItems[I] = true;
        if (!Found)
            throw ESilentStop(ecAnswerRefused, "No bundle item is named '" + Name + "'.");
    }
}

// A folder given that the wizard would refuse; the wizard's own folder,
// where it asks for one that does not exist, is a question unanswered.
void CheckPluginAnswer(const TSetupModel& Model, const TAnswers& Answers, TPluginFolder Which,
                       const TFolderAnswer& Answer, const char* Option)
{
    // Runs after TakePluginFolder, so Answers already holds the folder from the command line. The
    // last argument tells the check whether that folder was given or is the wizard's own.
    const TAnswerFindings Findings = CheckPluginFolder(Model, Answers, Which, Answer.Given);
    if (Findings.empty())
        return;
    const std::string& Folder = Findings.front().Subject;
    // For "/VST2" this reads " Answer with /VST2=folder or /VST2=none."
    const std::string Hint = std::string(" Answer with ") + Option + "=folder or " + Option + "=none.";
    // The same finding ends with a different code depending on whose folder it is: a given one is
    // a refused answer (3), the wizard's own an unanswered question (4).
    if (Answer.Given)
        throw ESilentStop(ecAnswerRefused, WizardText(Model, SFolderNotFound, Folder));
    if (Folder.empty())
        throw ESilentStop(ecUnanswered, std::string("The plug-in folder for ") + Option + " is not known." + Hint);
    throw ESilentStop(ecUnanswered, WizardText(Model, SFolderNotFound, Folder) + Hint);
}

// The destination's refusals, and its questions that Line does not answer Yes.
void CheckDestinationAnswer(const TSetupModel& Model, const TCommandLine& Line, const TAnswers& Answers)
{
    // One row for each question: the rule, whether the line says Yes to it, the option named in
    // the message and the exit code. Downgrade has a code of its own (9), so that a deployment
    // tool can tell a newer release from the other open questions (4). A new question rule needs a
    // row here, or the loop below lets it pass.
    const struct {
        TAnswerRule Rule;
        bool Yes;
        const char* Option;
        int Code;
    } Questions[] = {{TAnswerRule::OtherProduct, Line.SharedFolder, "/SHAREDFOLDER=1", ecUnanswered},
                     {TAnswerRule::Downgrade, Line.Downgrade, "/DOWNGRADE=1", ecNewerInstalled},
                     {TAnswerRule::DifferentFolder, Line.OtherFolder, "/OTHERFOLDER=1", ecUnanswered},
                     {TAnswerRule::Overwrite, Line.Overwrite, "/OVERWRITE=1", ecUnanswered}};
    std::string OtherProduct;  // fills the "%s" of the questions after it
    for (const TAnswerFinding& Finding : CheckDestination(Model, Answers)) {
        const int Id = AnswerMessageId(Finding.Rule);
        // With no destination on the line the folder is the wizard's own, so the caller still has
        // to name one (4); a folder that was given is refused (3).
        if (Finding.Rule == TAnswerRule::CannotCreateFolder)
            throw ESilentStop(Line.Destination.empty() ? ecUnanswered : ecAnswerRefused,
                              WizardText(Model, Id, Finding.Subject));
        // What is not a question cannot be answered with Yes, so no option gets past it.
        if (!Finding.IsQuestion())
            throw ESilentStop(ecAnswerRefused, WizardText(Model, Id, Finding.Subject));
        // Kept even when /SHAREDFOLDER=1 answers this question, as the messages of later findings
        // still name that product.
        if (Finding.Rule == TAnswerRule::OtherProduct)
            OtherProduct = Finding.Subject;
        // A question answered Yes throws nothing and the next finding is looked at, so a
        // destination that raises two questions needs both options on the line.
        for (const auto& Question : Questions)
            if (Question.Rule == Finding.Rule && !Question.Yes)
                throw ESilentStop(Question.Code,
                                  WizardText(Model, Id,
                                             Finding.Rule == TAnswerRule::Downgrade ? Finding.Subject : OtherProduct) +
                                      " " + Question.Option + " answers Yes.");
    }
}


// Called after TakeAnswers, so it shows the answers the run will use, whether they came from the
// line or from the wizard. Folders that do not apply to this machine or product are left out
// instead of being logged as "none".
void LogAnswers(TSilentLog& Log, const TSetupInstaller& Model)
{
    auto Folder = [](bool Install, const std::string& Path) { return Install ? Path : std::string("none"); };
    const TMachineState& Machine = Model.Machine();
    const TAnswers& Answers = Model.Answers();
    Log.Add("Destination folder: " + Answers.ProgramFolder);
    Log.Add(std::string("Links for: ") + (Answers.AllUsers ? "all users" : "the user"));
    Log.Add("VST 2 folder: " + Folder(Answers.VstPluginInstall, Answers.VstPluginFolder));
    Log.Add("VST 3 folder: " + Folder(Answers.Vst3PluginInstall, Answers.Vst3PluginFolder));
    if (Machine.ClapAvailable)
        Log.Add("CLAP folder: " + Folder(Answers.ClapPluginInstall, Answers.ClapPluginFolder));
    if (Machine.AaxAvailable)
        Log.Add("AAX folder: " + Folder(Answers.AaxPluginInstall, Answers.AaxPluginFolder));
    if (Machine.X86Available)
        Log.Add("32-bit VST 3 folder: " + Folder(Answers.X86PluginInstall, Answers.Vst3PluginFolder32));
    // Listed if the product has the page for this folder or any component that goes there.
    if ((Model.Config().Pages & pfDigiPluginFolder) || Model.HasComponentsIn("$DigiPluginFolder"))
        Log.Add("Pro Tools folder: " + Folder(Answers.DigiPluginInstall, Answers.DigiPluginFolder));
    for (size_t I = 0; I < Model.BundleItemCount(); ++I)
        if (Answers.ItemSelected(I))
            Log.Add("Item: " + Model.BundleItem(I).Name);
}

// What the run wrote, as its install log records it, and what it left out
// of an earlier uninstaller's log.
void LogWritten(TSilentLog& Log, const TInstallLog& Written)
{
    // A line that is also among the carried ones came from the earlier uninstaller's log and was
    // not written by this run.
    for (const std::string& Line : Written.Lines())
        Log.Add((IndexOf(Written.Carried(), Line) < Written.Carried().size() ? "Carried: " : "") +
                LoggedItem(Line));
    for (const std::string& Line : Written.NotCarried())
        Log.Add("Not carried: " + LoggedItem(Line));
}

// Goes from loading and detecting to the lock, the rights, the answers and then the run, so every
// refusal comes before RunInstall starts. Failures leave as ESilentStop with their exit code,
// which RunSilentInstall logs and returns.
int Install(TSilentLog& Log, const TCommandLine& Line)
{
    std::unique_ptr<TSetupInstaller> Model;
    try {
        // Without the wizard's pages, the picture is never shown nor loaded.
        Model = std::make_unique<TSetupInstaller>();
        // Inside the try, so that a failed detection ends with the code for damaged setup data
        // too.
        Model->Detect();
    } catch (const std::exception& E) {
        throw ESilentStop(ecDamaged, E.what());
    }
    Log.Add("Installing " + Model->FullProductName());
    // Held until this function returns, so it covers the whole install run; it needs the product
    // name and so follows the loading of the model.
    const TInstallLock Lock(Model->Config().ProductName);
    if (Lock.Taken())
        throw ESilentStop(ecInProgress, ReplaceFirst(LoadResString(SInstallInProgress), "%s", Model->Config().ProductName));
    if (!HasAdminRights())
        throw ESilentStop(ecNoRights, WizardText(*Model, SInstallRightsRequired));
    TakeAnswers(*Model, Line);
    LogAnswers(Log, *Model);
    TLoggedProgress Progress(Log);
    TLoggedBlocked Blocked(Log);
    TInstallLog Written;
    try {
        // Blocked logs the files in use and declines to try again, as nobody is there to close the
        // programs.
        RunInstall(*Model, Progress, Written, &Blocked);
    } catch (const std::exception& E) {
        // Each item that could not be restored gets a line of its own here. The error message
        // logged later names them again, but on a single line.
        if (const auto* Undone = dynamic_cast<const EInstallUndone*>(&E))
            for (const std::string& Item : Undone->NotRestored)
                Log.Add("Not restored: " + Item);
        // Translated here because RunSilentInstall gives any other exception the general code 8
        // and its bare message.
        throw ESilentStop(InstallFailureCode(E), InstallFailureText(E));
    }
    LogWritten(Log, Written);
    Log.Add("Installation completed.");
    return ecSuccess;
}

}  // namespace

// Looks at the same exception types as InstallFailureCode; a type added to one should be
// considered in the other, or text and exit code drift apart.
std::string InstallFailureText(const std::exception& E)
{
    if (dynamic_cast<const ENotEnoughSpace*>(&E))
        return LoadResString(SNotEnoughSpace);
    const auto* Undone = dynamic_cast<const EInstallUndone*>(&E);
    if (!Undone)
        return E.what();
    if (Undone->NotRestored.empty())
        return FillPlaceholders(LoadResString(SInstallRestored), {Undone->Message});
    std::string Items;
    // Items are separated by "\r", the line break of message texts: "A" and "B" become "A\rB",
    // which the silent log turns into "A B".
    for (const std::string& Item : Undone->NotRestored)
        Items += (Items.empty() ? "" : "\r") + Item;
    return FillPlaceholders(LoadResString(SInstallNotRestored), {Items, Undone->Message});
}

int InstallFailureCode(const std::exception& E)
{
    // If all was restored, the code of the original cause counts; otherwise 11 takes its place. A
    // run undone for code 7 returns 7, but 11 if one item stayed.
    if (const auto* Undone = dynamic_cast<const EInstallUndone*>(&E))
        return Undone->NotRestored.empty() ? Undone->Code : ecNotRestored;
    if (dynamic_cast<const ENotEnoughSpace*>(&E))
        return ecNotEnoughSpace;
    if (dynamic_cast<const EFilesBlocked*>(&E))
        return ecFilesInUse;
    // Anything not recognised counts as a failure while writing (8).
    const bool Damaged = dynamic_cast<const ESetupError*>(&E) || dynamic_cast<const EDecompressionError*>(&E);
    return Damaged ? ecDamaged : ecInstallFailed;
}

// Each group of answers is filled in first and checked right after, and the first problem ends the
// run. The destination is checked after the items and plug-in folders, with those answers already
// in place.
void TakeAnswers(TSetupInstaller& Model, const TCommandLine& Line)
{
    // A copy: the model gets the answers only at the end, so a stop on the way leaves its own as
    // they were.
    TAnswers Answers = Model.Answers();
    if (Line.Items)
        TakeItems(Model, *Line.Items, Answers);
    if (!CheckBundleItems(Model, Answers).empty())
        throw ESilentStop(ecAnswerRefused, WizardText(Model, SNoItemSelected));
    TakePluginFolder(Line.Vst2, Answers.VstPluginInstall, Answers.VstPluginFolder);
    CheckPluginAnswer(Model, Answers, TPluginFolder::Vst2, Line.Vst2, "/VST2");
    // These four options only switch a plug-in on or off; the folders stay the ones the model
    // holds.
    if (Line.Vst3)
        Answers.Vst3PluginInstall = *Line.Vst3;
    if (Line.Clap)
        Answers.ClapPluginInstall = *Line.Clap;
    if (Line.Aax)
        Answers.AaxPluginInstall = *Line.Aax;
    if (Line.X86)
        Answers.X86PluginInstall = *Line.X86;
    TakePluginFolder(Line.ProTools, Answers.DigiPluginInstall, Answers.DigiPluginFolder);
    CheckPluginAnswer(Model, Answers, TPluginFolder::ProTools, Line.ProTools, "/PROTOOLS");
    // As the Destination page writes it: with a backslash at the end.
    Answers.SetProgramFolder(Line.Destination.empty() ? Answers.ProgramFolder : Line.Destination);
    CheckDestinationAnswer(Model, Line, Answers);
    // An owner given on the line is taken even when empty. If the check then objects, that is a
    // refused answer (3), while a missing option is an unanswered question (4).
    if (Line.Owner)
        Answers.OwnerName = *Line.Owner;
    if (!CheckOwner(Model, Answers).empty())
        throw ESilentStop(Line.Owner ? ecAnswerRefused : ecUnanswered,
                          WizardText(Model, SEnterName) + " Answer with /OWNER=name.");
    // Both shortcuts are on unless the line turns them off: with the start menu off and the
    // desktop not mentioned, only scDesktop remains.
    Answers.SelectedShortcuts = static_cast<uint8_t>((Line.StartMenu.value_or(true) ? scStartMenu : 0) |
                                                     (Line.Desktop.value_or(true) ? scDesktop : 0));
    // Run as SYSTEM, the user's folders would be SYSTEM's, which no one sees.
    Answers.AllUsers = Line.AllUsers.value_or(RunsAsLocalSystem());
    Model.SetAnswers(std::move(Answers));
}

// The switch has no default label, so a compiler that warns of unhandled enumerators points to a
// rule added without a message.
int AnswerMessageId(TAnswerRule Rule)
{
    switch (Rule) {
    case TAnswerRule::NoItemSelected: return SNoItemSelected;
    case TAnswerRule::FolderNotFound: return SFolderNotFound;
    case TAnswerRule::CannotCreateFolder: return SCannotCreateFolder;
    case TAnswerRule::NoUninstallerName: return SNoUninstallerName;
    case TAnswerRule::OwnerRequired: return SEnterName;
    case TAnswerRule::OtherProduct: return SOtherProductConfirm;
    case TAnswerRule::Downgrade: return SDowngradeConfirm;
    case TAnswerRule::DifferentFolder: return SDifferentFolderConfirm;
    case TAnswerRule::Overwrite: return SOverwriteConfirm;
    }
    // Reached only with a value outside the enumerators handled above.
    return SNoItemSelected;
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
    // Stands for every exception that is not an ESilentStop, which brings its own code.
    int Code = ecInstallFailed;
    std::string Message;
    try {
        // On success the exit code is logged here and the error path below is skipped.
        return Log->Finish(Install(*Log, Line));
    } catch (const ESilentStop& Stop) {
        // This handler has to come before the general one, which would lose the code.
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
    // Written after the error, so that the exit code is the log's last line.
    return Log->Finish(Code);
}
