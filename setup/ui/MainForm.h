// The setup wizard: a side picture, ten pages of which the product shows
// some, and Back, Next and Cancel below. The window owns the installation
// model for its whole life and reports the install run's progress.
#pragma once

#include "config/AnswerRules.h"
#include "config/CommandLine.h"
#include "run/InstallLock.h"
#include "run/InstallRun.h"
#include "ui/Forms.h"
#include "ui/PageSequence.h"

#include <memory>
#include <string>
#include <vector>

class TMainForm : public TForm {
public:
    // Builds the window and the model; when the model cannot be built the
    // error is shown and the application told to terminate. With
    // PassiveLine the wizard shows only the Copy page, its answers taken
    // from that line, and no box: a refusal ends it with its exit code.
    explicit TMainForm(const TCommandLine* PassiveLine = nullptr);
    ~TMainForm() override;

    // Makes page Index current with its buttons and focus.
    void ShowPage(int Index);
    // Runs the installation on the Copy page, then shows the last page or
    // ends the program.
    void Install();
    int CurrentPage() const { return Notebook->PageIndex(); }

    // The install run's progress (FProgressReport passes it on).
    void SetProgress(int Percent);
    void SetStatus(const std::string& Text);
    void KeepAnswering();
    bool CancelRequested() const { return FCancelRequested; }
    // A box names the files and programs and offers Retry and Cancel;
    // the passive wizard asks nothing and ends (FBlockedQuestion asks it).
    bool RetryBlocked(const std::vector<TBlockedTarget>& Blocked);

    // Page navigation and validation.
    int NextShownPage(int From, int Direction) const;
    void MovePage(int Direction);
    // Whether the answers of page Index may be taken; shows why not.
    bool ValidatePage(int Index);
    // Writes the answers of page Index into the model.
    void WritePage(int Index);
    // The last page's Finish: opens what the user ticked, then closes.
    void Finish();
    bool CloseQuery() override;

    std::unique_ptr<TSetupInstaller> Model;
    int InstallPage = pgDest;
    // The process's exit code, as the silent run's table has it.
    int ExitCode = 0;

private:
    void DesignControls();
    void FormCreate();
    void BuildPages();
    std::string ExpandPluginText(const std::string& Text) const;
    // The VST page as the choice of formats, for a product with CLAP or AAX plug-ins.
    void BuildFormatChoice();
    // Whether the VST page asks for the VST 2 folder.
    bool AsksVst2Folder() const;
    TPageRules PageRules() const;
    // Whether Findings let the answers be taken: shows each refusal and
    // asks each question in turn; focuses Input on a refusal or a No.
    bool Accepted(const TAnswerFindings& Findings, TControl* Input);
    // Whether a message's text variables ("$...") are replaced.
    enum class TMessageText { AsWritten, Expanded };
    // Shows message Id, "%s" filled with Arg; true when answered Yes.
    bool ShowMessage(int Id, TMessageText Variables, const std::string& Arg = "");
    // The destination box's folder, ending in a backslash.
    std::string DestFolder() const;

    // The buttons and check boxes that act; every other control with
    // FClicks as its OnClick is a bundle item's box.
    void Click(TControl& Sender);
    void NextButtonClick();
    void BackButtonClick();
    void CancelButtonClick();
    void Vst2InstallCheckClick();
    void DigiInstallCheckClick();
    void BundleItemCheckClick(TCheckBox& Box);
    void DestBrowseButtonClick();
    void Vst2BrowseButtonClick();
    void DigiBrowseButtonClick();

public:
    TPanel* Panel = nullptr;
    TImage* Image = nullptr;
    TNotebook* Notebook = nullptr;
    TControl* BackButton = nullptr;
    TControl* NextButton = nullptr;
    TControl* CancelButton = nullptr;

    TControl* WelcomeHeadingLabel = nullptr;
    TControl* WelcomeDescriptionLabel = nullptr;
    TControl* WelcomeStepLabel = nullptr;

    TControl* LicenseHeadingLabel = nullptr;
    TControl* LicenseMemo = nullptr;
    TControl* LicenseStepLabel = nullptr;

    TControl* BundleHeadingLabel = nullptr;
    TControl* BundleDescriptionLabel = nullptr;
    std::vector<TCheckBox*> BundleItemChecks;

    TControl* VstHeadingLabel = nullptr;
    TControl* Vst2DescriptionLabel = nullptr;
    TCheckBox* Vst2InstallCheck = nullptr;
    TControl* Vst2FolderLabel = nullptr;
    TControl* Vst2FolderInput = nullptr;
    TControl* Vst2BrowseButton = nullptr;
    TCheckBox* Vst3InstallCheck = nullptr;
    TControl* Vst3ListLabel = nullptr;
    TControl* Vst3DescriptionLabel = nullptr;
    // With CLAP or AAX plug-ins the page offers each format, with its folder.
    TControl* Vst3FolderLabel = nullptr;
    TCheckBox* ClapInstallCheck = nullptr;
    TControl* ClapFolderLabel = nullptr;
    TCheckBox* AaxInstallCheck = nullptr;
    TControl* AaxFolderLabel = nullptr;
    TCheckBox* X86InstallCheck = nullptr;
    TControl* X86FolderLabel = nullptr;

    TControl* DigiHeadingLabel = nullptr;
    TControl* DigiDescriptionLabel = nullptr;
    TCheckBox* DigiInstallCheck = nullptr;
    TControl* DigiFolderLabel = nullptr;
    TControl* DigiFolderInput = nullptr;
    TControl* DigiBrowseButton = nullptr;

    TControl* DestHeadingLabel = nullptr;
    TControl* DestDescriptionLabel = nullptr;
    TControl* DestStepLabel = nullptr;
    TControl* DestFolderLabel = nullptr;
    TControl* DestFolderInput = nullptr;
    TControl* DestBrowseButton = nullptr;

    TControl* NameHeadingLabel = nullptr;
    TControl* NameInfoLabel = nullptr;
    TControl* NameLabel = nullptr;
    TControl* NameInput = nullptr;

    TControl* IconHeadingLabel = nullptr;
    TControl* IconStartMenuLabel = nullptr;
    TCheckBox* IconStartMenuCheck = nullptr;
    TControl* IconDesktopLabel = nullptr;
    TCheckBox* IconDesktopCheck = nullptr;
    TControl* InstallLabel = nullptr;

    TControl* CopyHeadingLabel = nullptr;
    TControl* CopyDescriptionLabel = nullptr;
    TControl* CopyStatusLabel = nullptr;
    TProgressBar* CopyProgressBar = nullptr;

    TControl* ReadyHeadingLabel = nullptr;
    TControl* ReadyDescriptionLabel = nullptr;
    TControl* ReadyReadmeLabel = nullptr;
    TCheckBox* ReadyReadmeCheck = nullptr;
    TControl* ReadyStartLabel = nullptr;
    TCheckBox* ReadyStartCheck = nullptr;

private:
    std::unique_ptr<TInstallLock> FLock;  // held while the wizard is open
    const TCommandLine* FPassive;
    bool FInstallStarted = false;
    bool FCopying = false;          // the install run is under way
    bool FCancelRequested = false;  // the user asked to stop it, and to undo it
    TAnsweringPoll FAnswering;

    // The form's parts that the install run and the controls call: one base
    // class each, as multiple inheritance brings 3 KB of run-time type
    // support into the program.
    class TProgressReport final : public IInstallProgress {
    public:
        explicit TProgressReport(TMainForm& Form) : FForm(Form) {}
        void SetProgress(int Percent) override { FForm.SetProgress(Percent); }
        void SetStatus(const std::string& Text) override { FForm.SetStatus(Text); }
        void KeepAnswering() override { FForm.KeepAnswering(); }
        bool CancelRequested() const override { return FForm.CancelRequested(); }

    private:
        TMainForm& FForm;
    };
    class TBlockedQuestion final : public IBlockedQuestion {
    public:
        explicit TBlockedQuestion(TMainForm& Form) : FForm(Form) {}
        bool RetryBlocked(const std::vector<TBlockedTarget>& Blocked) override { return FForm.RetryBlocked(Blocked); }

    private:
        TMainForm& FForm;
    };
    class TClicks final : public TClickListener {
    public:
        explicit TClicks(TMainForm& Form) : FForm(Form) {}
        void Click(TControl& Sender) override { FForm.Click(Sender); }

    private:
        TMainForm& FForm;
    };
    TProgressReport FProgressReport{*this};
    TBlockedQuestion FBlockedQuestion{*this};
    TClicks FClicks{*this};
};
