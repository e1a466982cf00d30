#include "Arguments.h"
#include "Commands.h"
#include "ConfigCheck.h"
#include "HostSystem.h"
#include "OutputFiles.h"
#include "Packer.h"
#include "PlanText.h"
#include "PluginCheck.h"
#include "ProductModel.h"
#include "ProgressBar.h"
#include "StubProgram.h"

#include "common/DateUtils.h"
#include "common/PeImage.h"
#include "common/Stream.h"
#include "data/ProgramMarks.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using PeImage::TArchitecture;

// The bare installer program beside mksetup for the architecture.
std::string DefaultStub(TArchitecture Architecture)
{
    return HostSystem::ProgramFolder() + (Architecture == TArchitecture::X64 ? "Setup64.exe" : "Setup.exe");
}

// Each "FILE:LINE: warning: TEXT" on a line of its own, as compilers print them.
void PrintWarnings(const std::vector<std::string>& Warnings)
{
    for (const std::string& Warning : Warnings)
        std::fprintf(stderr, "%s\n", Warning.c_str());
}

// The bare program Stub, which must be built for Required (Unknown: any);
// Found: what it is built for.
std::vector<uint8_t> ReadStub(const std::string& Stub, TArchitecture Required, TArchitecture& Found)
{
    TMemoryStream Image(ReadStubProgram(Stub));
    Found = PeImage::Architecture(Image);
    if (Required != TArchitecture::Unknown && Found != Required)
        throw EPackError(Stub + ": an " + ArchitectureName(Found) + " program, but --arch " +
                         ArchitectureName(Required) + " needs an " + ArchitectureName(Required) + " one");
    return std::move(Image.Data());
}

// Writes the bare program, marked as carrying the setup data that follows it.
void WriteStub(std::vector<uint8_t> Program, TStream& Output)
{
    TMemoryStream Image(std::move(Program));
    ProgramMarks::Write(Image, {static_cast<int32_t>(Image.Data().size()), false});
    Output.WriteBuffer(Image.Data().data(), Image.Data().size());
}

// Writes the setup data, with a progress bar on a terminal.
TPackResult Pack(const TSourceEntry& Root, TStream& Output, TPackOptions Options)
{
    TProgressBar Bar(HostSystem::ErrorOutputIsTerminal());
    Options.Progress = [&Bar](int64_t Done, int64_t Total) { Bar.Show(Done, Total); };
    const TPackResult Result = WriteSetupData(Root, Output, Options);
    Bar.Finish();
    return Result;
}

}  // namespace

int Build(const TArguments& Args)
{
    TPackOptions Options;
    Options.Version = ParseVersion(Args.VersionText);
    Options.Threads = Args.Jobs;
    Options.Date = SetupDate(Args.DateText, Options.UtcTimes);

    const TSourceEntry Root = ScanProductFolder(Args.ProductDir);
    // The program decides which plug-ins fit; a Setup.dat serves either.
    std::vector<uint8_t> Stub;
    TArchitecture Installer = TArchitecture::Unknown;
    if (!Args.Dat) {
        // A stub given without --arch may be either.
        const bool Check = Args.ArchitectureGiven || Args.Stub.empty();
        Stub = ReadStub(Args.Stub.empty() ? DefaultStub(Args.Architecture) : Args.Stub,
                        Check ? Args.Architecture : TArchitecture::Unknown, Installer);
    }
    const std::vector<std::string> Warnings = CheckConfiguration(Root, Options.Version, !Args.NoPicture, Installer);
    PrintWarnings(Warnings);
    if (Args.Strict && !Warnings.empty())
        throw EPackError("--strict: the warnings above fail the build");

    // Write beside the target and rename at the end: a failed build leaves
    // an earlier installer as it was, and no partial file.
    const TOutputFolder Folder = TOutputFolder::Current();
    TNewFile Temp(Folder, Args.Out + ".tmp" + std::to_string(HostSystem::ProcessId()));
    if (!Args.Dat)
        WriteStub(std::move(Stub), Temp.Stream());
    const TPackResult Result = Pack(Root, Temp.Stream(), Options);
    if (Temp.Stream().Position() > INT32_MAX)
        throw EPackError(Args.Out + ": the installer would exceed 2 GiB");
    Temp.RenameTo(Args.Out);
    std::printf("%s: %d files, %" PRId64 " bytes packed into %" PRId64 " bytes, version %s\n",
                Args.Out.c_str(), Result.FileCount, Result.InputBytes, Result.Length,
                Options.Version.AsString().c_str());
    return 0;
}

// The plan with the wizard's default answers: every bundle item and both
// kinds of shortcut selected, the folders and the owner as found.
int Plan(const TArguments& Args)
{
    const TProgramVersion Version = ParseVersion(Args.VersionText);
    bool Utc;
    const int32_t Date = DateTimeToDosDateTime(SetupDate(Args.DateText, Utc));

    const TSourceEntry Root = ScanProductFolder(Args.ProductDir);
    // The plan is the same for either program, so is its check.
    PrintWarnings(CheckConfiguration(Root, Version, false, TArchitecture::Unknown));
    TProductModel Model(Root, Version, Date);
    Model.Load();
    Model.Detect();
    TAnswers Answers = Model.Answers();
    Answers.SelectedShortcuts = scStartMenu | scDesktop;
    // As the pages leave them when accepted: the destination ends in a
    // backslash, and an empty VST folder turns the VST plug-ins off.
    Answers.SetProgramFolder(Answers.ProgramFolder);
    if ((Model.Config().Pages & pfVstPluginFolder) && Answers.VstPluginFolder.empty())
        Answers.VstPluginInstall = false;
    Model.SetAnswers(Answers);
    for (const std::string& Line : DescribeInstallPlan(Model, Model.PlanInstall()))
        std::printf("%s\n", Line.c_str());
    return 0;
}
