/*
 * Builds the setup wizard's window, fills it from the installation model, switches its pages and
 * runs the installation. The constructor first creates each control with raw "$..." texts and
 * design sizes. Next it builds the model, takes the install lock and has BuildPages expand the
 * texts and copy the answers into the boxes. ShowPage then sets buttons and focus for one page at
 * a time, using the InstallPage that BuildPages worked out. Install hands the model to the run,
 * which calls back for progress, status and blocked files. Failures set ExitCode and end the
 * program, with a box only when the wizard is not passive.
 */
#include "ui/MainForm.h"

#include "common/TextUtils.h"
#include "desktop/Application.h"
#include "desktop/ApplicationError.h"
#include "desktop/MessageDialog.h"
#include "desktop/ResourceStrings.h"
#include "desktop/StringIds.h"
#include "run/MachineTargets.h"
#include "run/SilentRun.h"
#include "ui/UIFont.h"
#include "ui/WindowsJpeg.h"

#include <exception>

namespace {

// Sizes are in design units. Code that moves controls after creation passes such numbers through
// ScaleByTextHeight first; the rectangles given to the Add functions go in as they are.
const int LabelHeight = 16, CheckHeight = 16, EditHeight = 21, ButtonWidth = 75, ButtonHeight = 23;
const int PageWidth = 325;

// A strip across the whole page: left edge 0, width PageWidth.
TDesignRect Row(int Top, int Height)
{
    return TDesignRect{0, Top, PageWidth, Height};
}

const TDesignRect HeadingBounds = Row(0, LabelHeight);
// The folder rows are stacked: the label ends at 124 + 16 = 140, where the box starts; the box
// ends at 161, and Browse follows at 164. The pages that ask for a folder share them, so a change
// here moves all of those pages.
const TDesignRect FolderLabelBounds = Row(124, LabelHeight);
const TDesignRect FolderInputBounds = Row(140, EditHeight);
// The left edge is 325 - 75 = 250, which puts the button flush with the right end of the folder
// box.
const TDesignRect BrowseBounds{PageWidth - ButtonWidth, 164, ButtonWidth, ButtonHeight};

}  // namespace

// The order matters: FormCreate reaches the controls through pointers that DesignControls sets.
// FClicks is a member with an initializer, so it already exists when DesignControls hands out its
// address. A null PassiveLine means that a user is at the wizard.
TMainForm::TMainForm(const TCommandLine* PassiveLine) : FPassive(PassiveLine)
{
    DesignControls();
    FormCreate();
}

// Members are destroyed in reverse order of declaration, so FLock is given up before Model goes.
TMainForm::~TMainForm() = default;

// The window as designed, before any text is expanded.
void TMainForm::DesignControls()
{
    // The "$..." names in this and the following texts are templates. BuildPages reads each one
    // back with Text(), expands it and sets the result, so a new text with a variable needs its
    // own line there.
    CreateForm("$ProductName Setup", 512, 370);

    Notebook = &AddNotebook(*this, TDesignRect{176, 8, PageWidth, 313}, WizardPageCount);
    BackButton = &AddButton(*this, TDesignRect{249, 339, ButtonWidth, ButtonHeight}, "< &Back");
    NextButton = &AddButton(*this, TDesignRect{324, 339, ButtonWidth, ButtonHeight}, "&Next >");
    // BM_SETSTYLE gives Next the look of a default button; the last argument asks for no redraw.
    SendMessageA(NextButton->Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
    CancelButton = &AddButton(*this, TDesignRect{425, 339, ButtonWidth, ButtonHeight}, "Cancel");
    EnterButton = NextButton;
    EscapeButton = CancelButton;
    Panel = &AddPanel(*this, TDesignRect{8, 8, 154, 354});
    // The picture's parent is the panel, so its position counts from the panel's corner and not
    // from the window's.
    Image = &AddImage(*Panel, TDesignRect{0, 0, 150, 350});

    TWinControl& Welcome = Notebook->Page(pgWelcome);
    WelcomeHeadingLabel = &AddLabel(Welcome, HeadingBounds, "Welcome to $ProductName Setup", TLabelKind::Bold);
    WelcomeDescriptionLabel = &AddLabel(Welcome, Row(32, 44),
        "This program will install $FullProductName on your computer.", TLabelKind::Wrapping);
    WelcomeStepLabel = &AddLabel(Welcome, Row(84, 30), "Click the Next button to continue.", TLabelKind::Wrapping);

    TWinControl& License = Notebook->Page(pgLicense);
    LicenseHeadingLabel = &AddLabel(License, HeadingBounds, "License Agreement", TLabelKind::Bold);
    LicenseMemo = &AddMemo(License, Row(24, 232));
    LicenseStepLabel = &AddLabel(License, Row(264, 44),
        "Do you accept this license agreement? If you choose No, Setup will close.", TLabelKind::Wrapping);

    TWinControl& Bundle = Notebook->Page(pgBundleItems);
    BundleHeadingLabel = &AddLabel(Bundle, HeadingBounds, "$BundleSelectHeading", TLabelKind::Bold);
    BundleDescriptionLabel = &AddLabel(Bundle, Row(24, 32), "$BundleSelectDescription", TLabelKind::Wrapping);

    // Creation order is tab order; a folder label comes right before its
    // box, so that its mnemonic focuses the box.
    TWinControl& Vst = Notebook->Page(pgVstPlugins);
    VstHeadingLabel = &AddLabel(Vst, HeadingBounds, "VST Plugin Installation", TLabelKind::Bold);
    Vst2DescriptionLabel = &AddLabel(Vst, Row(24, 68),
        "The VST 2 $PluginDescription needs to be installed in the plugin folder for your VST host. "
        "Use the Browse button to select the proper VST 2 plugin folder on your computer.",
        TLabelKind::Wrapping);
    Vst2FolderLabel = &AddLabel(Vst, FolderLabelBounds, "VST 2 Plugin &Folder:", TLabelKind::Plain);
    Vst2FolderInput = &AddEdit(Vst, FolderInputBounds);
    Vst2BrowseButton = &AddButton(Vst, BrowseBounds, "&Browse...");
    // Stands above the folder box (96 against 140) but is created after it, so Tab goes from the
    // box to Browse and then here.
    Vst2InstallCheck = &AddCheckBox(Vst, Row(96, CheckHeight), "&Install the VST 2 $PluginDescription");
    Vst3InstallCheck = &AddCheckBox(Vst, Row(204, CheckHeight), "Install the VST &3 $PluginDescription");
    // "$List" is filled in by BuildPages from the machine's Vst3ItemList, not by ExpandText. The
    // label sits directly under its check box, as 204 + 16 = 220, and is indented by 25.
    Vst3ListLabel = &AddLabel(Vst, TDesignRect{25, 220, PageWidth - 25, LabelHeight}, "(Only for $List)", TLabelKind::Plain);
    Vst3DescriptionLabel = &AddLabel(Vst, Row(244, 64),
        "This will install the VST 3 $PluginDescription in the common VST 3 plugin folder on your "
        "computer. (VST 3 is a newer version of VST that requires a VST 3 host.)",
        TLabelKind::Wrapping);
    // The choice of formats, placed by BuildFormatChoice; hidden otherwise.
    Vst3FolderLabel = &AddLabel(Vst, TDesignRect{}, "", TLabelKind::Plain);
    ClapInstallCheck = &AddCheckBox(Vst, TDesignRect{}, "&CLAP");
    ClapFolderLabel = &AddLabel(Vst, TDesignRect{}, "", TLabelKind::Plain);
    AaxInstallCheck = &AddCheckBox(Vst, TDesignRect{}, "&AAX (Pro Tools)");
    AaxFolderLabel = &AddLabel(Vst, TDesignRect{}, "", TLabelKind::Plain);
    X86InstallCheck = &AddCheckBox(Vst, TDesignRect{}, "32-&bit plugins too, for 32-bit hosts");
    X86FolderLabel = &AddLabel(Vst, TDesignRect{}, "", TLabelKind::Plain);
    // The casts give all elements the type TControl*; a braced list of mixed pointer types would
    // not compile in a range-for.
    for (TControl* Control : {Vst3FolderLabel, static_cast<TControl*>(ClapInstallCheck), ClapFolderLabel,
                              static_cast<TControl*>(AaxInstallCheck), AaxFolderLabel,
                              static_cast<TControl*>(X86InstallCheck), X86FolderLabel})
        Control->SetVisible(false);

    TWinControl& Digi = Notebook->Page(pgDigiPlugins);
    DigiHeadingLabel = &AddLabel(Digi, HeadingBounds, "Pro Tools Plugin Installation", TLabelKind::Bold);
    DigiDescriptionLabel = &AddLabel(Digi, Row(24, 68),
        "The RTAS $PluginDescription needs to be installed in the Pro Tools plugin folder. "
        "Use the Browse button to select the plugin folder on your computer.",
        TLabelKind::Wrapping);
    DigiFolderLabel = &AddLabel(Digi, FolderLabelBounds, "Pro Tools Plugin &Folder:", TLabelKind::Plain);
    DigiFolderInput = &AddEdit(Digi, FolderInputBounds);
    DigiBrowseButton = &AddButton(Digi, BrowseBounds, "&Browse...");
    DigiInstallCheck = &AddCheckBox(Digi, Row(96, CheckHeight), "&Install the RTAS $PluginDescription");

    TWinControl& Dest = Notebook->Page(pgDest);
    DestHeadingLabel = &AddLabel(Dest, HeadingBounds, "Destination Folder", TLabelKind::Bold);
    DestDescriptionLabel = &AddLabel(Dest, Row(24, 52),
        "Setup needs to know where to install $InstallDescription. Please type a folder below, "
        "or use the Browse button to choose a folder.",
        TLabelKind::Wrapping);
    DestStepLabel = &AddLabel(Dest, Row(84, 30),
        "If you are unsure, it is recommended to use the default folder shown below.", TLabelKind::Wrapping);
    DestFolderLabel = &AddLabel(Dest, FolderLabelBounds, "Destination &Folder:", TLabelKind::Plain);
    DestFolderInput = &AddEdit(Dest, FolderInputBounds);
    DestBrowseButton = &AddButton(Dest, BrowseBounds, "&Browse...");

    TWinControl& Personalize = Notebook->Page(pgPersonalize);
    NameHeadingLabel = &AddLabel(Personalize, HeadingBounds, "Personalization", TLabelKind::Bold);
    NameInfoLabel = &AddLabel(Personalize, Row(24, 68),
        "Please enter your full name below to identify yourself. $PersonalizeInfo", TLabelKind::Wrapping);
    NameLabel = &AddLabel(Personalize, FolderLabelBounds, "Your N&ame:", TLabelKind::Plain);
    NameInput = &AddEdit(Personalize, FolderInputBounds);

    TWinControl& Icon = Notebook->Page(pgIcon);
    IconHeadingLabel = &AddLabel(Icon, HeadingBounds, "Create Shortcuts", TLabelKind::Bold);
    IconStartMenuLabel = &AddLabel(Icon, Row(32, 30),
        "Do you want Setup to create a shortcut to $InstallDescription in the Start Menu?", TLabelKind::Wrapping);
    IconStartMenuCheck = &AddCheckBox(Icon, Row(68, CheckHeight), "Create a shortcut in the &Start Menu");
    IconDesktopLabel = &AddLabel(Icon, Row(108, 30),
        "Do you want Setup to create a shortcut to $InstallDescription on the desktop?", TLabelKind::Wrapping);
    IconDesktopCheck = &AddCheckBox(Icon, Row(144, CheckHeight), "Create a shortcut on the &desktop");
    InstallLabel = &AddLabel(Icon, Row(184, LabelHeight), "Click Install to start copying files.", TLabelKind::Plain);
    // These two ticks are set here and not taken from the model's answers; BuildPages leaves them
    // alone, like the two on the last page.
    IconStartMenuCheck->SetChecked(true);
    IconDesktopCheck->SetChecked(true);

    TWinControl& Copy = Notebook->Page(pgCopy);
    CopyHeadingLabel = &AddLabel(Copy, HeadingBounds, "Copying Files", TLabelKind::Bold);
    CopyDescriptionLabel = &AddLabel(Copy, Row(32, LabelHeight), "Setup is now copying files to your computer.",
                                     TLabelKind::Plain);
    CopyStatusLabel = &AddLabel(Copy, Row(80, LabelHeight), "Creating shortcuts...", TLabelKind::Plain);
    CopyProgressBar = &AddProgressBar(Copy, Row(100, 16));

    TWinControl& Ready = Notebook->Page(pgReady);
    ReadyHeadingLabel = &AddLabel(Ready, HeadingBounds, "Installation Completed", TLabelKind::Bold);
    // Only a placeholder: BuildPages replaces the whole text with the configured CompleteMessage.
    ReadyDescriptionLabel = &AddLabel(Ready, Row(32, 58), "CompleteMessage", TLabelKind::Wrapping);
    ReadyReadmeLabel = &AddLabel(Ready, Row(100, 28), "Do you want to view Readme.txt now?", TLabelKind::Wrapping);
    ReadyReadmeCheck = &AddCheckBox(Ready, Row(132, CheckHeight), "Show &Readme.txt");
    ReadyStartLabel = &AddLabel(Ready, Row(164, 28), "Do you want to start $ProductName now?", TLabelKind::Wrapping);
    ReadyStartCheck = &AddCheckBox(Ready, Row(196, CheckHeight), "&Start $ProductName");
    ReadyReadmeCheck->SetChecked(true);
    ReadyStartCheck->SetChecked(true);

    // A control listed here also needs its own case in Click, which takes every other sender for a
    // bundle item's box. The VST 3, CLAP, AAX and 32-bit boxes get no listener, so ticking them
    // runs no code of the form.
    TControl* const Acting[] = {NextButton,       BackButton,       CancelButton,    Vst2InstallCheck,
                                DigiInstallCheck, DestBrowseButton, Vst2BrowseButton, DigiBrowseButton};
    for (TControl* Control : Acting)
        Control->OnClick = &FClicks;
    RealizeFonts();
}

void TMainForm::FormCreate()
{
    // A failure in building the pages leaves a wizard with texts and folders
    // not filled in, which must not install: it ends the program like a
    // failure to build the model.
    try {
        Model = std::make_unique<TSetupInstaller>();
        Model->Detect();
        // The lock needs the product name, so it comes after the model. It is taken before the
        // pages are built, so a second setup of the same product stops early, and it stays in a
        // member to be held as long as the form lives.
        FLock = std::make_unique<TInstallLock>(Model->Config().ProductName);
        if (FLock->Taken())
            throw ESilentStop(ecInProgress,
                              ReplaceFirst(LoadResString(SInstallInProgress), "%s", Model->Config().ProductName));
        BuildPages();
        if (FPassive) {
            // Only the passive wizard is stopped here for missing rights, with ecNoRights and
            // before its answers are taken.
            if (!HasAdminRights())
                throw ESilentStop(ecNoRights, Model->ExpandText(LoadResString(SInstallRightsRequired)));
            // The answers go into the model after BuildPages has filled the boxes, so the boxes do
            // not show them. That does not affect the run, as Install passes it the model.
            TakeAnswers(*Model, *FPassive);
        }
    } catch (const ESilentStop& Stop) {
        // A stop with a known reason carries its own exit code and is shown as a warning. Any
        // other exception ends as ecDamaged below.
        if (!FPassive)
            MessageDlg(Stop.Message, TMsgDlgType::Warning);
        ExitCode = Stop.Code;
        Application().Terminate();
    } catch (const std::exception& E) {
        if (!FPassive)
            ShowException(E.what(), Application().Title());
        ExitCode = ecDamaged;
        // Terminate does not throw, so the constructor still finishes. If building the model
        // threw, Model is null in the finished form.
        Application().Terminate();
    }
    // Needed again after the call in DesignControls, since BuildPages has applied the UI font and
    // may have added bundle boxes. It also runs after a failure.
    RealizeFonts();
}

void TMainForm::BuildPages()
{
    ApplyUIFont(*this);

    SetText(Model->ExpandText(Text()));
    // The boxes for failures use this title, so the window text is expanded first and then copied.
    Application().SetTitle(Text());

    // The decoder is passed in as a function, which keeps the model free of the Windows picture
    // code.
    Image->SetPicture(Model->LoadPicture(DecodeJpegWithWindows));

    WelcomeHeadingLabel->SetText(Model->ExpandText(WelcomeHeadingLabel->Text()));
    WelcomeDescriptionLabel->SetText(Model->ExpandText(WelcomeDescriptionLabel->Text()));

    // The license text is shown as configured, with no variables expanded.
    LicenseMemo->SetText(Model->Config().LicenseText);

    BundleHeadingLabel->SetText(Model->ExpandText(BundleHeadingLabel->Text()));
    BundleDescriptionLabel->SetText(Model->ExpandText(BundleDescriptionLabel->Text()));
    for (size_t I = 0; I < Model->BundleItemCount(); ++I) {
        const TSetupBundleItem& Item = Model->BundleItem(I);
        TCheckBox& Box = AddCheckBox(Notebook->Page(pgBundleItems), TDesignRect{0, 0, 0, 0}, Item.Caption.c_str());
        // Set before OnClick is attached, so that filling in the stored choice does not count as a
        // click by the user.
        Box.SetChecked(Model->Answers().ItemSelected(I));
        // The boxes are 24 high and 28 apart, starting at 60: item 0 is at 60, item 2 at 60 + 56 =
        // 116. Left and Width come from a control already in place and are not scaled again.
        Box.SetBounds(BundleHeadingLabel->Left(), ScaleByTextHeight(60 + 28 * static_cast<int>(I)),
                      BundleHeadingLabel->Width(), ScaleByTextHeight(24));
        MakeBold(Box);
        // Tag ties the box to its item in the model. BundleItemChecks is filled in the same order,
        // so the same index fits both.
        Box.Tag = static_cast<int>(I);
        Box.OnClick = &FClicks;
        BundleItemChecks.push_back(&Box);
    }

    DigiDescriptionLabel->SetText(ExpandPluginText(DigiDescriptionLabel->Text()));
    DigiInstallCheck->SetText(ExpandPluginText(DigiInstallCheck->Text()));
    // Unlike the bundle boxes, this one and the VST 2 box got their listener in DesignControls, so
    // ticking them here can already run their click handlers.
    DigiInstallCheck->SetChecked(Model->Answers().DigiPluginInstall);
    DigiFolderInput->SetText(Model->Answers().DigiPluginFolder);

    Vst2DescriptionLabel->SetText(ExpandPluginText(Vst2DescriptionLabel->Text()));
    Vst2InstallCheck->SetText(ExpandPluginText(Vst2InstallCheck->Text()));
    Vst2InstallCheck->SetChecked(Model->Answers().VstPluginInstall);
    Vst2FolderInput->SetText(Model->Answers().VstPluginFolder);
    Vst3DescriptionLabel->SetText(ExpandPluginText(Vst3DescriptionLabel->Text()));
    // Whether VST 3 is offered depends on the machine's state, whatever the stored answer says.
    Vst3DescriptionLabel->SetVisible(Model->Machine().Vst3Available);
    Vst3InstallCheck->SetText(ExpandPluginText(Vst3InstallCheck->Text()));
    Vst3InstallCheck->SetChecked(Model->Answers().Vst3PluginInstall);
    Vst3InstallCheck->SetVisible(Model->Machine().Vst3Available);
    Vst3ListLabel->SetVisible(Model->Machine().Vst3Available && !Model->Machine().Vst3ItemList.empty());
    Vst3ListLabel->SetText(ReplaceFirst(Vst3ListLabel->Text(), "$List", Model->Machine().Vst3ItemList));
    // Without the list, the box moves down from 204 to the label's row at 220, which leaves no gap
    // above the description at 244.
    if (!Vst3ListLabel->Visible())
        Vst3InstallCheck->SetTop(Vst3ListLabel->Top());
    // Must follow the lines above, as it replaces several of their texts, positions and
    // visibilities with the layout for a choice of formats.
    if (Model->HasModernFormats())
        BuildFormatChoice();
    // The designed boxes are unchecked: a box set to unchecked raised no click.
    Vst2InstallCheckClick();
    // Called directly so that the page matches the answer in both cases, ticked or not. Both
    // folder boxes already have their text at this point.
    DigiInstallCheckClick();

    DestDescriptionLabel->SetText(Model->ExpandText(DestDescriptionLabel->Text()));
    DestFolderInput->SetText(Model->Answers().ProgramFolder);

    NameInfoLabel->SetText(Model->ExpandText(NameInfoLabel->Text()));
    NameInput->SetText(Model->Answers().OwnerName);

    IconStartMenuLabel->SetText(Model->ExpandText(IconStartMenuLabel->Text()));
    IconDesktopLabel->SetText(Model->ExpandText(IconDesktopLabel->Text()));
    // The label and its box are shown or hidden together, by the desktop bit of the configured
    // shortcuts.
    IconDesktopLabel->SetVisible((Model->Config().AvailableShortcuts & scDesktop) != 0);
    IconDesktopCheck->SetVisible(IconDesktopLabel->Visible());

    // Must be set before the first ShowPage, which compares each page with it to decide where Next
    // reads "Install".
    InstallPage = InstallPageOf(PageRules());
    if (InstallPage == pgDest) {
        // The "Click Install" line belongs on the page that has the Install button. It was
        // designed for the shortcuts page, so here it gets a new parent and a place below Browse,
        // which ends at 187.
        InstallLabel->SetParent(Notebook->Page(pgDest));
        InstallLabel->SetTop(ScaleByTextHeight(220));
    } else if (InstallPage == pgIcon && !IconDesktopLabel->Visible()) {
        // With the desktop question hidden, the line moves up from 184 to that question's place at
        // 108. Top() is already in window units and needs no scaling.
        InstallLabel->SetTop(IconDesktopLabel->Top());
    }

    ReadyDescriptionLabel->SetText(Model->Config().CompleteMessage);
    ReadyStartLabel->SetText(Model->ExpandText(ReadyStartLabel->Text()));
    ReadyStartCheck->SetText(Model->ExpandText(ReadyStartCheck->Text()));
    // Without a product file there is nothing to start, so the question and its box are hidden.
    // The box was ticked in DesignControls, so its tick alone does not show that the user was
    // asked.
    ReadyStartLabel->SetVisible(!Model->ProductFile().empty());
    ReadyStartCheck->SetVisible(ReadyStartLabel->Visible());

    ShowPage(pgWelcome);
}

void TMainForm::BuildFormatChoice()
{
    VstHeadingLabel->SetText("Plugin Formats");
    Vst2DescriptionLabel->SetText(Model->ExpandText(
        "Choose the plugin formats of $ProductName to install. Each goes into the folder where the hosts of "
        "that format look for plugins."));
    // The shorter text ends at 24 + 44 = 68, above the first format at 76.
    Vst2DescriptionLabel->SetBounds(0, ScaleByTextHeight(24), ScaleByTextHeight(PageWidth), ScaleByTextHeight(44));
    Vst3DescriptionLabel->SetVisible(false);
    Vst3ListLabel->SetVisible(false);
    // Each format offered, its folder below it, from the top; VST 2 with
    // its folder box last, as far down as the page designs it.
    int Top = 76;
    // Top is captured by reference and moves on only for a format that is available, so a missing
    // one leaves no gap. With VST 3 and AAX but no CLAP, the rows are at 76 and 116, and Top is
    // left at 156.
    const auto Place = [&](TCheckBox& Box, TControl& FolderLabel, bool Available, bool Install,
                           const std::string& Folder) {
        Box.SetVisible(Available);
        FolderLabel.SetVisible(Available);
        // Leaves before the tick is set: an unavailable format does not get its stored answer
        // here.
        if (!Available)
            return;
        Box.SetChecked(Install);
        Box.SetBounds(0, ScaleByTextHeight(Top), ScaleByTextHeight(PageWidth), ScaleByTextHeight(CheckHeight));
        FolderLabel.SetText(Folder);
        // The folder starts 1 below the 16-high box and is indented by 17; its width is 17 less,
        // so it still ends at the page's right edge. It ends at Top + 33, 7 above the next row.
        FolderLabel.SetBounds(ScaleByTextHeight(17), ScaleByTextHeight(Top + 17), ScaleByTextHeight(PageWidth - 17),
                              ScaleByTextHeight(LabelHeight));
        Top += 40;
    };
    Vst3InstallCheck->SetText("&VST 3");
    const TMachineState& Machine = Model->Machine();
    const TAnswers& Answers = Model->Answers();
    Place(*Vst3InstallCheck, *Vst3FolderLabel, Machine.Vst3Available, Answers.Vst3PluginInstall,
          Answers.Vst3PluginFolder);
    Place(*ClapInstallCheck, *ClapFolderLabel, Machine.ClapAvailable, Answers.ClapPluginInstall,
          Answers.ClapPluginFolder);
    Place(*AaxInstallCheck, *AaxFolderLabel, Machine.AaxAvailable, Answers.AaxPluginInstall, Answers.AaxPluginFolder);
    // This row is for the 32-bit plugins and shows the 32-bit VST 3 folder; the answer and the
    // folder have different name stems, unlike in the rows above.
    Place(*X86InstallCheck, *X86FolderLabel, Machine.X86Available, Answers.X86PluginInstall,
          Answers.Vst3PluginFolder32);
    // The caption also names the folder box, which is why Vst2FolderLabel is hidden below.
    Vst2InstallCheck->SetText("VST &2, into this folder:");
    const bool Vst2 = AsksVst2Folder();
    for (TControl* Control : {static_cast<TControl*>(Vst2InstallCheck), Vst2FolderInput, Vst2BrowseButton})
        Control->SetVisible(Vst2);
    Vst2FolderLabel->SetVisible(false);
    if (!Vst2)
        return;
    // With all four formats above it, Top is 76 + 4 * 40 = 236: the folder box starts at 256 and
    // Browse ends at 280 + 23 = 303, within the notebook's height of 313. A fifth format row would
    // not fit.
    Vst2InstallCheck->SetBounds(0, ScaleByTextHeight(Top), ScaleByTextHeight(PageWidth), ScaleByTextHeight(CheckHeight));
    Vst2FolderInput->SetBounds(ScaleByTextHeight(17), ScaleByTextHeight(Top + 20), ScaleByTextHeight(PageWidth - 17),
                               ScaleByTextHeight(EditHeight));
    Vst2BrowseButton->SetTop(ScaleByTextHeight(Top + 44));
}

bool TMainForm::AsksVst2Folder() const
{
    // Decided by the product's configuration, not by the machine or the user's answers.
    return (Model->Config().Pages & pfVstPluginFolder) != 0;
}

std::string TMainForm::ExpandPluginText(const std::string& Text) const
{
    // "$PluginDescription" has to be replaced first, because its replacement contains
    // "$ProductName", which ExpandText then fills in. For a single product, "Install the VST 2
    // $PluginDescription" becomes "Install the VST 2 plugin version of" and the product's name.
    return Model->ExpandText(ReplaceAll(
        Text, "$PluginDescription",
        Model->Config().IsBundle ? "plugins for $ProductName" : "plugin version of $ProductName"));
}

TPageRules TMainForm::PageRules() const
{
    // Built anew from the model on each call, so the page order depends on no state of the
    // controls.
    TPageRules Rules;
    Rules.IsBundle = Model->Config().IsBundle;
    Rules.Pages = Model->Config().Pages;
    Rules.AvailableShortcuts = Model->Config().AvailableShortcuts;
    Rules.Formats = Model->HasModernFormats();
    return Rules;
}

void TMainForm::ShowPage(int Index)
{
    // An index outside the pages changes nothing: the current page and its buttons stay.
    if (Index < 0 || Index >= WizardPageCount)
        return;
    // The page is switched before the focus is set below, as a control on a hidden page cannot
    // usefully take it.
    Notebook->SetPageIndex(Index);

    // The comparisons rely on the order of the page constants. Back is visible but disabled on the
    // first page and gone from the Copy page on; Next is missing only while copying, and Cancel
    // only from the last page.
    BackButton->SetEnabled(Index > pgWelcome);
    CancelButton->SetEnabled(true);
    BackButton->SetVisible(Index < pgCopy);
    NextButton->SetVisible(Index != pgCopy);
    CancelButton->SetVisible(Index < pgReady);

    // Yes and No are the same two buttons as Next and Cancel, so refusing the license runs the
    // Cancel handler.
    if (Index == pgLicense) {
        NextButton->SetText("&Yes");
        CancelButton->SetText("&No");
    } else {
        NextButton->SetText(Index == pgReady ? "&Finish" : "&Next >");
        CancelButton->SetText("Cancel");
    }
    // Comes after the texts above so that "Install" wins on the page that starts the run.
    if (Index == InstallPage)
        NextButton->SetText("&Install");

    switch (Index) {
    case pgVstPlugins:
    case pgDigiPlugins: {
        TControl* Input = Index == pgVstPlugins ? Vst2FolderInput : DigiFolderInput;
        // The folder box cannot take the focus when it is hidden or disabled, for instance when
        // the product asks for no VST 2 folder. The focus then stays where it is if that window is
        // visible. IsWindowVisible is false for a null handle too, so Next also gets the focus
        // when nothing has it.
        if (Input->CanFocus())
            Input->SetFocus();
        else if (!IsWindowVisible(GetFocus()))
            NextButton->SetFocus();  // the focus was on a page now hidden
        break;
    }
    case pgDest: DestFolderInput->SetFocus(); break;
    case pgPersonalize: NameInput->SetFocus(); break;
    case pgCopy: break;  // the run that follows moves no focus
    default: NextButton->SetFocus(); break;
    }
}

void TMainForm::Install()
{
    // One run per form: the flag is not cleared after a failure. It is set before ProcessMessages,
    // because a message handled there could lead back into this method.
    if (FInstallStarted)
        return;
    FInstallStarted = true;
    ProcessMessages();
    try {
        TInstallLog Log;
        // True only while RunInstall is working, and cleared on both ways out before any box or
        // page appears. SetStatus reads it to decide whether Cancel is passed to its pause.
        FCopying = true;
        RunInstall(*Model, FProgressReport, Log, &FBlockedQuestion);
        FCopying = false;
    } catch (const std::exception& E) {
        FCopying = false;
        // The code is set for a cancelled run as well; only the box is left out.
        ExitCode = InstallFailureCode(E);
        // A cancel during the copy, or Cancel in the box of files blocked,
        // was the user's own and needs no box.
        const auto* Undone = dynamic_cast<const EInstallUndone*>(&E);
        // An undone run is judged by the code it carries, any other failure by the exit code just
        // set. For example, an EInstallUndone with a code other than ecUserCancelled still shows
        // its box.
        const bool Cancelled = Undone ? Undone->Code == ecUserCancelled : ExitCode == ecFilesInUse;
        if (!FPassive && !Cancelled)
            ShowException(InstallFailureText(E), Application().Title(), Handle());
        Application().Terminate();
        return;
    }
    // Clicks, keys and close requests that came while the files were copied
    // were meant for the Copy page, where they do nothing; they must not act
    // on the page that follows.
    ProcessMessagesDroppingInput();
    // The passive wizard leaves with ExitCode as it stands, which is 0 unless something set it.
    if (FPassive)
        Application().Terminate();  // nothing to ask on the last page either
    else
        ShowPage(pgReady);
}

void TMainForm::SetProgress(int Percent)
{
    CopyProgressBar->SetPosition(Percent);
}

void TMainForm::SetStatus(const std::string& Text)
{
    CopyStatusLabel->SetText(Text);
    // Paints the label at once; otherwise the new text would wait for a paint message while the
    // run goes on.
    UpdateWindow(CopyStatusLabel->Handle());
    // Each status stays on the screen long enough to be read before the run
    // goes on and the next replaces it.
    PauseDroppingInput(500, FCopying ? CancelButton->Handle() : nullptr);
}

bool TMainForm::RetryBlocked(const std::vector<TBlockedTarget>& Blocked)
{
    // The passive test comes first, so no box opens and the answer is false, meaning no retry.
    return !FPassive && AskRetryBlocked(Blocked, LoadResString(SInstallBlockedRetry), Handle());
}

// Install stays inside RunInstall during the copy, so the run calls this through FProgressReport
// to give the window its chance to react. Cancel's handle is the only one passed on.
void TMainForm::KeepAnswering()
{
    // Only Cancel acts while the files are copied.
    FAnswering.Poll(CancelButton->Handle());
}
