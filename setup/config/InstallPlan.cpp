#include "InstallPlan.h"

#include "SetupIni.h"
#include "common/PathUtils.h"
#include "common/TextUtils.h"
#include "data/LogScope.h"
#include "data/OwnableKeys.h"

#include <algorithm>
#include <utility>

namespace {

// A component line installs when its folder expands to a name and its
// destination to a full path: any other would land wherever Setup was
// started from, and the uninstaller could never find it again.
void AddCopies(const TSetupModel& Model, const TSetupBundleItem* Item, std::vector<TComponentCopy>& Copies)
{
    for (const std::string& Line : Model.Config().Components) {
        const std::string Name = LineName(Line), Destination = LineValue(Line);
        TComponentCopy Copy;
        Copy.Folder = Model.ExpandFolders(Name, Item);
        Copy.Destination = Model.ExpandFolders(Destination, Item);
        if (Copy.Folder.empty() || !IsAbsolutePath(Copy.Destination))
            continue;
        Copy.Overwrite = (Model.ComponentOptions(Name) & 1) == 0;
        Copy.RenameForVst3 = TSetupModel::IsVst3Destination(Destination);
        Copy.FileDate = Item ? Item->FileDate : 0;
        Copies.push_back(std::move(Copy));
    }
}

// Selected bundle items first, each in a pass of its own, then the product's lines.
template <typename TAddPass>
void ForEachPass(const TSetupModel& Model, TAddPass AddPass)
{
    if (Model.Config().IsBundle)
        for (size_t I = 0; I < Model.BundleItemCount(); ++I)
            if (Model.Answers().ItemSelected(I))
                AddPass(&Model.BundleItem(I));
    AddPass(nullptr);
}

// Appends an action on Key; the caller fills in the value.
TRegistryWrite& AddRegistryAction(std::vector<TRegistryWrite>& Writes, TRegistryAction Action, TRegistryRoot Root,
                                  const std::string& Key)
{
    TRegistryWrite& Write = Writes.emplace_back();
    Write.Action = Action;
    Write.Root = Root;
    Write.Key = Key;
    return Write;
}

void AddStringValue(std::vector<TRegistryWrite>& Writes, TRegistryRoot Root, const std::string& Key,
                    const std::string& Name, const std::string& Text)
{
    TRegistryWrite& Write = AddRegistryAction(Writes, TRegistryAction::WriteString, Root, Key);
    Write.Name = Name;
    Write.Text = Text;
}

// "#42", "#$2A", "#0x2A": a DWORD value; anything else is a string.
bool IsDwordValue(const std::string& Value, int32_t& Number)
{
    long long Parsed;
    if (Value.size() < 2 || Value[0] != '#' || !TryParseInteger(Value.substr(1), Parsed))
        return false;
    Number = static_cast<int32_t>(Parsed);
    return true;
}

// [RegistrySettings] or [GlobalRegistrySettings]; a line whose key expands
// to nothing (an item's path outside a bundle pass) is passed over.
void AddRegistryList(const TSetupModel& Model, const TStringList& List, TRegistryRoot Root,
                     const TSetupBundleItem* Item, std::vector<TRegistryWrite>& Writes)
{
    for (const std::string& Line : List) {
        std::string ValueName, KeyPath;
        Model.SplitRegistryPath(LineName(Line), Model.Config().VersionKey, Item, ValueName, KeyPath);
        const std::string Key = Model.ExpandFolders(KeyPath, Item);
        if (Key.empty())
            continue;
        const std::string Value = LineValue(Line);
        TRegistryWrite& Write = AddRegistryAction(Writes, TRegistryAction::WriteString, Root, Key);
        Write.Name = ValueName;
        if (IsDwordValue(Value, Write.Number))
            Write.Action = TRegistryAction::WriteDword;
        else
            Write.Text = Model.ExpandFolders(Value, Item);
    }
}

void AddRegistryWrites(const TSetupModel& Model, std::vector<TRegistryWrite>& Writes)
{
    const TAnswers& Answers = Model.Answers();
    const std::string VersionPath = Model.RegistryPath(Model.Config().VersionKey);
    AddRegistryAction(Writes, TRegistryAction::LogKey, TRegistryRoot::CurrentUser, VersionPath);
    AddRegistryAction(Writes, TRegistryAction::LogKey, TRegistryRoot::LocalMachine, VersionPath);
    AddStringValue(Writes, TRegistryRoot::LocalMachine, VersionPath, "Location", Answers.ProgramFolder);
    AddStringValue(Writes, TRegistryRoot::LocalMachine, VersionPath, "VersionString",
                   Model.ProductVersion().AsString());
    if (Answers.VstPluginInstall && IsAbsolutePath(Answers.VstPluginFolder))
        AddStringValue(Writes, TRegistryRoot::LocalMachine, VersionPath, VstFolderValue, Answers.VstPluginFolder);
    if (Model.HasModernFormats()) {
        const auto Chosen = [](bool Install) { return std::string(Install ? "1" : "0"); };
        AddStringValue(Writes, TRegistryRoot::LocalMachine, VersionPath, Vst3ChoiceValue,
                       Chosen(Answers.Vst3PluginInstall));
        AddStringValue(Writes, TRegistryRoot::LocalMachine, VersionPath, ClapChoiceValue,
                       Chosen(Answers.ClapPluginInstall));
        AddStringValue(Writes, TRegistryRoot::LocalMachine, VersionPath, AaxChoiceValue,
                       Chosen(Answers.AaxPluginInstall));
        AddStringValue(Writes, TRegistryRoot::LocalMachine, VersionPath, X86ChoiceValue,
                       Chosen(Answers.X86PluginInstall));
    }
    // A folder that is no full path is not stored for the next installation.
    for (size_t I = 0; I < Model.Config().Folders.size(); ++I) {
        const std::string Folder = Model.ExpandFolders(Model.FolderValue(I), nullptr);
        if (!IsAbsolutePath(Folder))
            continue;
        std::string ValueName, KeyPath;
        Model.FolderRegistryValue(I, Model.Config().VersionKey, ValueName, KeyPath);
        AddStringValue(Writes, TRegistryRoot::CurrentUser, KeyPath, ValueName, AddBackslash(Folder));
    }
    if (!Model.Config().PersonalizeOwner.empty()) {
        std::string ValueName, KeyPath;
        Model.SplitRegistryPath(Model.Config().PersonalizeOwner, Model.Config().VersionKey, nullptr, ValueName, KeyPath);
        AddStringValue(Writes, TRegistryRoot::CurrentUser, KeyPath, ValueName, Answers.OwnerName);
    }
    ForEachPass(Model, [&](const TSetupBundleItem* Item) {
        AddRegistryList(Model, Model.Config().RegistrySettings, TRegistryRoot::CurrentUser, Item, Writes);
        AddRegistryList(Model, Model.Config().GlobalRegistrySettings, TRegistryRoot::LocalMachine, Item, Writes);
    });
}

// A line of a folder kind that is not selected, or whose target expands to
// no full path, is passed over: an empty target (a plug-in type turned off)
// would match every link whose target cannot be read.
void AddShortcuts(const TSetupModel& Model, const std::string& Programs, const std::string& Desktop,
                  std::vector<TShortcut>& Links)
{
    const std::string ProgramsSub = RemoveBackslash(Model.ExpandText(Model.Config().ShortcutFolder));
    for (const std::string& Line : Model.Config().Shortcuts) {
        const std::string Kind = LineName(Line);
        TShortcut Link;
        if (Kind == "StartMenu" && (Model.Answers().SelectedShortcuts & scStartMenu)) {
            Link.Kind = TShortcutFolder::Programs;
            Link.Folder = RemoveBackslash(Programs);
        } else if (Kind == "Desktop" && (Model.Answers().SelectedShortcuts & scDesktop)) {
            Link.Kind = TShortcutFolder::Desktop;
            Link.Folder = RemoveBackslash(Desktop);
        }
        Model.ShortcutLink(LineValue(Line), Link.LinkName, Link.Target);
        if (Link.Folder.empty() || Link.LinkName.empty() || !IsAbsolutePath(Link.Target))
            continue;
        Link.Folder += '\\';
        if (Link.Kind == TShortcutFolder::Programs && !ProgramsSub.empty()) {
            Link.OwnFolders = ProgramsSub + '\\';
            Link.Folder += Link.OwnFolders;
        }
        Links.push_back(std::move(Link));
    }
}

void AddKey(TLogLines& Keys, const std::string& Key)
{
    std::string Comparable = ComparableKey(Key);
    if (!Comparable.empty())
        Keys.push_back(std::move(Comparable));
}

// Whether Name can be the entry of an installation of the product whose
// entry is Own now: the same product name, whatever its version and suffix
// after a blank; Size is the length of the name's product part.
bool IsEntryOf(const std::string& Own, size_t Size, const std::string& Name)
{
    return Size == 0 || (Name.compare(0, Size, Own, 0, Size) == 0 && (Name.size() == Size || Name[Size] == ' '));
}

}  // namespace

void TSetupModel::PlanCarry(TInstallPlan& Plan) const
{
    TUninstallRegistration& Uninstaller = Plan.Uninstaller;
    // Windows' list of installed programs, which only administrators write:
    // this product's entries that start File, and the logs of the other
    // uninstallers of ours, whose created folders this installation takes on.
    TLogScope Scope;
    bool Registered = false;
    const std::string Own = NamedUninstallKey();
    const std::string File = ComparablePath(Uninstaller.File);
    TStringList Names, Commands;
    ReadUninstallList(Names, Commands);
    for (size_t I = 0; I < Names.size(); ++I) {
        // A command with arguments, or no full path, starts no uninstaller of ours.
        const std::string Program = ComparablePath(Commands[I]);
        if (SameTextAscii(Commands[I], Uninstaller.File))
            Uninstaller.ReplacedEntries.push_back(Names[I]);
        if (Program.empty())
            continue;
        if (Program != File) {
            for (const std::string& Line : ReadUninstallerFile(Commands[I]).Log)
                if (Line.size() > 1 && Line[0] == lkFolder)
                    AddComparablePath(Uninstaller.CreatedFolders, Line.substr(1));
        } else if (IsEntryOf(Own, FConfig.ProductName.size(), Names[I]) ||
                   (!FConfig.ProductCode.empty() && SameTextAscii(Names[I], FConfig.ProductCode))) {
            Registered = true;
            AddKey(Scope.Keys, UninstallEntryKey(Names[I]));
        }
    }
    TUninstallerFile Earlier = ReadUninstallerFile(Uninstaller.File);
    if (!Earlier.Readable || Earlier.ProductName != FConfig.ProductName)
        return;
    // A planted uninstaller could name anything: only one that an
    // installation of this product registered hands on, and only what such
    // an installation writes. Its places: the destination, the components'
    // folders, the plug-in folders of now and the VST 2 folder that the
    // earlier installation stored, the [Folders], the links' folders.
    AddKey(Scope.Keys, FConfig.RegistryRoot);
    AddKey(Scope.Keys, FConfig.BundleRegistryRoot);
    AddKey(Scope.Keys, UninstallEntryKey(Own));
    TLogLines& Places = Scope.Folders;
    AddComparablePath(Places, FAnswers.ProgramFolder);
    for (const TComponentCopy& Copy : Plan.Copies)
        AddComparablePath(Places, Copy.Destination);
    const TAnswers& A = FAnswers;
    for (const std::string* Folder : {&A.VstPluginFolder, &A.Vst3PluginFolder, &A.DigiPluginFolder, &A.ClapPluginFolder,
                                      &A.AaxPluginFolder, &A.Vst3PluginFolder32, &A.VstPluginFolder32})
        AddComparablePath(Places, *Folder);
    std::string Stored;
    if (ReadRegistryString(TRegistryRoot::LocalMachine,
                           RegistryPath(FormatVersionKey(Earlier.Version.Major, Earlier.Version.Minor)),
                           VstFolderValue, Stored))
        AddComparablePath(Places, Stored);
    for (size_t I = 0; I < FConfig.Folders.size(); ++I)
        AddComparablePath(Places, ExpandFolders(FolderValue(I), nullptr));
    // Links of an installation for the user or for all users.
    const std::string Links = RemoveBackslash(ExpandText(FConfig.ShortcutFolder));
    for (const std::string& Programs : {ProgramsFolder(), CommonProgramsFolder()}) {
        if (!Links.empty())
            AddComparablePath(Places, AddBackslash(Programs) + Links);
        AddComparablePath(Scope.LinkFolders, Programs);
    }
    AddComparablePath(Scope.LinkFolders, DesktopFolder());
    AddComparablePath(Scope.LinkFolders, CommonDesktopFolder());
    // What is gone already has nothing to carry.
    for (std::string& Line : Earlier.Log) {
        if (Line.empty())
            continue;
        if (!Registered || !IsInScope(Line, Scope))
            Uninstaller.NotCarried.push_back(std::move(Line));
        else if (LoggedItemExists(Line))
            Uninstaller.EarlierLog.push_back(std::move(Line));
    }
}

void TSetupModel::PlanReplaced(TInstallPlan& Plan) const
{
    TLogLines& Earlier = Plan.Uninstaller.EarlierLog;
    if (Earlier.empty())
        return;
    // Where the copies put files and folders.
    TLogLines Files, Folders;
    for (const TComponentCopy& Copy : Plan.Copies)
        for (const std::string& Target : Copy.Targets)
            AddComparablePath(Target.back() == '\\' ? Folders : Files, Target);
    const auto IsReplaced = [&](const std::string& Line) {
        // A folder that existed before is not this product's to remove.
        const bool IsFile = !Line.empty() && Line[0] == lkFile;
        const std::string Path = Line.size() > 1 ? ComparablePath(Line.substr(1)) : std::string();
        if (Path.empty() || !(IsFile || Line[0] == lkFolder))
            return false;
        if (IsFile && std::find(Folders.begin(), Folders.end(), Path) != Folders.end())
            return true;
        for (const std::string& File : Files)
            if (IsAtOrBelow(Path, File) && !(IsFile && Path.size() == File.size()))
                return true;
        return false;
    };
    const auto Kept = std::stable_partition(Earlier.begin(), Earlier.end(),
                                            [&](const std::string& Line) { return !IsReplaced(Line); });
    Plan.Replaced.assign(Kept, Earlier.end());
    Earlier.erase(Kept, Earlier.end());
}

int64_t TInstallPlan::CopySize() const
{
    int64_t Sum = 0;
    for (const TComponentCopy& Copy : Copies)
        Sum += Copy.Size;
    return Sum;
}

TInstallPlan TSetupModel::PlanInstall() const
{
    TInstallPlan Plan;
    // A folder's size walks its entries in the setup data: each folder is
    // asked for once.
    std::vector<std::pair<std::string, int64_t>> Sizes;
    const auto SizeOf = [&](const std::string& Folder) {
        for (const auto& [Name, Size] : Sizes)
            if (Name == Folder)
                return Size;
        return Sizes.emplace_back(Folder, ComponentSize(Folder)).second;
    };
    // Every [Components] line counts, with its folder as written, also one
    // that installs nothing. Products with sample content exceed 2 GiB, so
    // the sum is 64-bit.
    for (const std::string& Line : FConfig.Components)
        Plan.RequiredSpace += SizeOf(LineName(Line));
    ForEachPass(*this, [&](const TSetupBundleItem* Item) { AddCopies(*this, Item, Plan.Copies); });
    // A folder copied to several places is walked once.
    std::vector<std::pair<std::string, TStringList>> Walked;
    for (TComponentCopy& Copy : Plan.Copies) {
        Copy.Size = SizeOf(Copy.Folder);
        auto Known = std::find_if(Walked.begin(), Walked.end(), [&](const auto& W) { return W.first == Copy.Folder; });
        if (Known == Walked.end())
            Known = Walked.insert(Walked.end(), {Copy.Folder, ComponentPaths(Copy.Folder)});
        for (const std::string& Path : Known->second) {
            std::string& Target = Copy.Targets.emplace_back(AddBackslash(Copy.Destination) + Path);
            if (Copy.RenameForVst3 && Path.back() != '\\')
                RenameForVst3(Target);
        }
    }
    for (const std::string& Line : FConfig.CallLibraries)
        Plan.LibraryCalls.push_back({ExpandFolders(LineValue(Line), nullptr), LineName(Line)});
    AddRegistryWrites(*this, Plan.Registry);
    const TAnswers& A = FAnswers;
    AddShortcuts(*this, A.SelectedShortcuts & scStartMenu ? (A.AllUsers ? CommonProgramsFolder() : ProgramsFolder()) : "",
                 A.SelectedShortcuts & scDesktop ? (A.AllUsers ? CommonDesktopFolder() : DesktopFolder()) : "",
                 Plan.Shortcuts);
    for (TShortcut& Link : Plan.Shortcuts)
        Link.Replaces = LinksTo(Link.Folder, Link.Target);
    TUninstallRegistration& Uninstaller = Plan.Uninstaller;
    Uninstaller.File = UninstallerFile(FAnswers.ProgramFolder);
    Uninstaller.KeyName = UninstallKeyName();
    Uninstaller.DisplayName = Trim(FullProductName()).empty() ? Uninstaller.KeyName : FullProductName();
    Uninstaller.ExtraData = FConfig.ProductName;
    Uninstaller.DisplayVersion = ProductVersion().AsString();
    Uninstaller.Publisher = FConfig.Publisher;
    Uninstaller.InstallLocation = AddBackslash(FAnswers.ProgramFolder);
    Uninstaller.EstimatedSize = static_cast<uint32_t>((Plan.CopySize() + 1023) / 1024);
    // The uninstaller that File replaces: the same product's hands on its
    // log; another's, or a damaged one, nothing.
    PlanCarry(Plan);
    PlanReplaced(Plan);
    return Plan;
}
