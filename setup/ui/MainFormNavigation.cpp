// What Next, Back, Cancel, the check boxes and the Browse buttons of the
// wizard do: the checks of each page, what it writes into the model, and
// the actions of the last page.
#include "common/ShellUtils.h"
#include "config/AnswerRules.h"
#include "common/TextUtils.h"
#include "desktop/Application.h"
#include "desktop/MessageDialog.h"
#include "desktop/ResourceStrings.h"
#include "desktop/StringIds.h"
#include "run/SilentRun.h"
#include "ui/MainForm.h"

#include <shellapi.h>

// The result is true only for a Yes answer, so it matters for the confirmation ids alone. An id
// not listed in the switch is shown as a warning.
bool TMainForm::ShowMessage(int Id, TMessageText Variables, const std::string& Arg)
{
    TMsgDlgType Type = TMsgDlgType::Warning;
    switch (Id) {
    case SInstallRightsRequired: Type = TMsgDlgType::Information; break;
    case SDifferentFolderConfirm:
    case SOtherProductConfirm:
    case SOverwriteConfirm:
    case SCancelSetupConfirm:
    case SCancelCopyConfirm: Type = TMsgDlgType::Confirmation; break;
    }
    std::string Text = LoadResString(Id);
    if (Variables == TMessageText::Expanded)
        Text = Model->ExpandText(Text);
    // Arg goes in after the expansion, so a folder name typed by the user is shown as it stands
    // even if it contains variable text.
    Text = ReplaceFirst(Text, "%s", Arg);
    return MessageDlg(Text, Type, Handle()) == TModalResult::Yes;
}

int TMainForm::NextShownPage(int From, int Direction) const
{
    // The :: is needed: inside the class the plain name finds this member, which hides the free
    // function.
    return ::NextShownPage(PageRules(), From, Direction);
}

void TMainForm::MovePage(int Direction)
{
    ShowPage(NextShownPage(CurrentPage(), Direction));
    if (CurrentPage() == pgCopy)
        Install();
}

std::string TMainForm::DestFolder() const
{
    // An empty box gives a lone backslash, which cannot be created.
    std::string Folder = DestFolderInput->Text();
    if (Folder.empty() || Folder.back() != '\\')
        Folder += '\\';
    return Folder;
}

// Works on a copy of the answers that is dropped at the end; WritePage stores the page's values,
// and Next calls it only after this returned true. A false result keeps the wizard on its page.
bool TMainForm::ValidatePage(int Index)
{
    // Each page's rules, on the answers as the page would write them.
    TAnswers Answers = Model->Answers();
    switch (Index) {
    case pgWelcome:
        if (!HasAdminRights()) {
            ShowMessage(SInstallRightsRequired, TMessageText::Expanded);
            ExitCode = ecNoRights;
            Application().Terminate();
            return false;
        }
        return true;
    case pgBundleItems: return Accepted(CheckBundleItems(*Model, Answers), nullptr);
    case pgVstPlugins:
    case pgDigiPlugins: {
        const bool Vst = Index == pgVstPlugins;
        // Only the folder is read from the page here. Its install switch is already in the model,
        // because the check box handlers store it at each click, so the copy carries it into the
        // check.
        TControl& Input = Vst ? *Vst2FolderInput : *DigiFolderInput;
        (Vst ? Answers.VstPluginFolder : Answers.DigiPluginFolder) = Input.Text();
        return Accepted(CheckPluginFolder(*Model, Answers, Vst ? TPluginFolder::Vst2 : TPluginFolder::ProTools, false),
                        &Input);
    }
    case pgDest:
        Answers.ProgramFolder = DestFolder();
        return Accepted(CheckDestination(*Model, Answers), DestFolderInput);
    case pgPersonalize:
        Answers.OwnerName = NameInput->Text();
        return Accepted(CheckOwner(*Model, Answers), NameInput);
    default:
        return true;
    }
}

bool TMainForm::Accepted(const TAnswerFindings& Findings, TControl* Input)
{
    // Findings are taken in their order, and the first refusal, or the first question not answered
    // Yes, ends the loop. A destination with OtherProduct, Downgrade and DifferentFolder therefore
    // takes three Yes answers; an empty list is accepted without a box.
    for (const TAnswerFinding& Finding : Findings) {
        // Questions name the product; refusals show the folder as typed.
        const bool Question = Finding.IsQuestion();
        if (!ShowMessage(AnswerMessageId(Finding.Rule), Question ? TMessageText::Expanded : TMessageText::AsWritten,
                         Finding.Subject) ||
            !Question) {
            if (Input)
                Input->SetFocus();
            return false;
        }
    }
    return true;
}

void TMainForm::WritePage(int Index)
{
    TAnswers Answers = Model->Answers();
    switch (Index) {
    case pgVstPlugins:
    case pgDigiPlugins: {
        const bool Vst = Index == pgVstPlugins;
        if (Vst) {
            Answers.Vst3PluginInstall = Vst3InstallCheck->Checked();
            // A hidden box offers no choice, so the answer already in the model stays.
            if (ClapInstallCheck->Visible())
                Answers.ClapPluginInstall = ClapInstallCheck->Checked();
            if (AaxInstallCheck->Visible())
                Answers.AaxPluginInstall = AaxInstallCheck->Checked();
            if (X86InstallCheck->Visible())
                Answers.X86PluginInstall = X86InstallCheck->Checked();
            // Leaves the switch, not the method: the format choices made above still reach
            // SetAnswers.
            if (!AsksVst2Folder())
                break;
        }
        const std::string Folder = (Vst ? *Vst2FolderInput : *DigiFolderInput).Text();
        bool& Install = Vst ? Answers.VstPluginInstall : Answers.DigiPluginInstall;
        // An empty folder switches the install off and leaves the stored folder alone. The Pro
        // Tools page can get here with its box ticked, since CheckPluginFolder accepts an empty
        // folder there but refuses one for VST 2.
        if (Folder.empty())
            Install = false;
        if (Install)
            (Vst ? Answers.VstPluginFolder : Answers.DigiPluginFolder) = Folder;
        break;
    }
    case pgDest: Answers.SetProgramFolder(DestFolder()); break;
    case pgPersonalize: Answers.OwnerName = NameInput->Text(); break;
    case pgIcon:
        Answers.SelectedShortcuts = static_cast<uint8_t>((IconStartMenuCheck->Checked() ? scStartMenu : 0) |
                                                         (IconDesktopCheck->Checked() ? scDesktop : 0));
        break;
    default: break;
    }
    Model->SetAnswers(std::move(Answers));
}

void TMainForm::Finish()
{
    // Whether the shell could open them is not examined.
    if (ReadyReadmeCheck->Checked())
        ShellExecuteA(nullptr, nullptr, Model->ReadmeFile().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // A hidden box may still be ticked, so Visible is tested as well. The product starts with the
    // program folder as its working directory.
    if (ReadyStartCheck->Visible() && ReadyStartCheck->Checked())
        ShellExecuteA(nullptr, nullptr, Model->ProductFile().c_str(), nullptr,
                      Model->Answers().ProgramFolder.c_str(), SW_SHOWNORMAL);
    Close();
}

bool TMainForm::CloseQuery()
{
    if (!Model)
        return true;
    switch (CurrentPage()) {
    case pgCopy:
        // The run stops where it is and undoes what it wrote.
        if (FCopying && !FCancelRequested && ShowMessage(SCancelCopyConfirm, TMessageText::AsWritten))
            FCancelRequested = true;
        // The window stays open whatever the answer; a Yes only raises FCancelRequested, and once
        // that is set no further question appears.
        return false;
    case pgReady: return true;
    default:
        if (!ShowMessage(SCancelSetupConfirm, TMessageText::Expanded))
            return false;
        ExitCode = ecUserCancelled;
        return true;
    }
}

// Compares addresses to find the sender. A control not named here is taken for a bundle item box
// and cast without a check, so a new button or check box that raises clicks needs its own branch
// before the last else.
void TMainForm::Click(TControl& Sender)
{
    if (&Sender == NextButton)
        NextButtonClick();
    else if (&Sender == BackButton)
        BackButtonClick();
    else if (&Sender == CancelButton)
        CancelButtonClick();
    else if (&Sender == Vst2InstallCheck)
        Vst2InstallCheckClick();
    else if (&Sender == DigiInstallCheck)
        DigiInstallCheckClick();
    else if (&Sender == DestBrowseButton)
        DestBrowseButtonClick();
    else if (&Sender == Vst2BrowseButton)
        Vst2BrowseButtonClick();
    else if (&Sender == DigiBrowseButton)
        DigiBrowseButtonClick();
    else
        BundleItemCheckClick(static_cast<TCheckBox&>(Sender));
}

void TMainForm::NextButtonClick()
{
    // A click still queued when copying began reaches a hidden button.
    const int Page = CurrentPage();
    if (Page == pgCopy)
        return;
    if (Page == pgReady) {
        Finish();
        return;
    }
    if (!ValidatePage(Page))
        return;
    // The order matters: MovePage can reach pgCopy and start Install, so the page's answers must
    // be in the model before it.
    WritePage(Page);
    MovePage(+1);
}

void TMainForm::BackButtonClick()
{
    // No check and no WritePage, so text typed on this page isn't stored in the model; check box
    // answers stored on click remain.
    MovePage(-1);
}

void TMainForm::CancelButtonClick()
{
    Close();
}

namespace {

// An install box enables its page's folder controls; it gives the model's switch.
bool InstallCheckClick(const TCheckBox& Check, TControl& Label, TControl& Input, TControl& Browse)
{
    const bool Checked = Check.Checked();
    Label.SetEnabled(Checked);
    Input.SetEnabled(Checked);
    Browse.SetEnabled(Checked);
    return Checked;
}

}  // namespace

void TMainForm::Vst2InstallCheckClick()
{
    // Stored at once rather than on Next, because ValidatePage and WritePage read this switch from
    // the model.
    TAnswers Answers = Model->Answers();
    Answers.VstPluginInstall = InstallCheckClick(*Vst2InstallCheck, *Vst2FolderLabel, *Vst2FolderInput,
                                                 *Vst2BrowseButton);
    Model->SetAnswers(std::move(Answers));
}

void TMainForm::DigiInstallCheckClick()
{
    TAnswers Answers = Model->Answers();
    Answers.DigiPluginInstall = InstallCheckClick(*DigiInstallCheck, *DigiFolderLabel, *DigiFolderInput,
                                                  *DigiBrowseButton);
    Model->SetAnswers(std::move(Answers));
}

void TMainForm::BundleItemCheckClick(TCheckBox& Box)
{
    TAnswers Answers = Model->Answers();
    // Tag is the item's index in SelectedItems; at() throws for one out of range, also for a
    // negative Tag, which the cast makes huge.
    Answers.SelectedItems.at(static_cast<size_t>(Box.Tag)) = Box.Checked();
    Model->SetAnswers(std::move(Answers));
}

void TMainForm::DestBrowseButtonClick()
{
    // Only the box changes; the model gets the folder when Next writes the page.
    DestFolderInput->SetText(BrowseForFolder(Handle(), Model->ExpandText(LoadResString(SSelectDestFolder)),
                                             DestFolderInput->Text()));
}

void TMainForm::Vst2BrowseButtonClick()
{
    Vst2FolderInput->SetText(BrowseForFolder(Handle(), LoadResString(SSelectVstFolder), Vst2FolderInput->Text()));
}

void TMainForm::DigiBrowseButtonClick()
{
    DigiFolderInput->SetText(BrowseForFolder(Handle(), LoadResString(SSelectDigiFolder), DigiFolderInput->Text()));
}
