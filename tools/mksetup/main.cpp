// mksetup: builds an installer from a product folder and prints what its
// installation would do; lists, verifies and extracts what an installer
// carries; lists and verifies what an uninstaller recorded.
#include "ConfigCheck.h"
#include "Cp1252.h"
#include "HostSystem.h"
#include "OutputFiles.h"
#include "Packer.h"
#include "PlanText.h"
#include "PluginCheck.h"
#include "ProductModel.h"
#include "StubProgram.h"
#include "VersionText.h"
#include "common/DateUtils.h"
#include "common/PeImage.h"
#include "common/Stream.h"
#include "data/ProgramMarks.h"
#include "data/SetupDataFormat.h"
#include "data/SetupDataReader.h"
#include "data/SetupDataWalk.h"
#include "data/UninstallData.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace SetupData;

namespace {

// Shown on standard output after the help text, and on standard error after a usage error.
const char* const Usage =
    "Usage:\n"
    "  mksetup build PRODUCT_DIR -o OUT --version TEXT [--arch x86|x64] [--stub PATH] [--date WHEN]\n"
    "                [--dat] [--jobs N] [--strict] [--no-picture]\n"
    "  mksetup plan PRODUCT_DIR [--version TEXT] [--date WHEN]\n"
    "  mksetup list FILE\n"
    "  mksetup verify FILE\n"
    "  mksetup extract FILE DIR\n"
    "  mksetup --help\n";

const char* const Help =
    "mksetup packs a product folder into an installer and inspects installers.\n"
    "\n"
    "build PRODUCT_DIR -o OUT --version TEXT\n"
    "  Packs the files and folders at the top of PRODUCT_DIR as the installer's\n"
    "  setup data: folders are components (Main, Vst, ...), files are the\n"
    "  installer's own inputs (Setup.ini and Setup.lic are required). Each file\n"
    "  becomes one zlib stream at maximum compression. Symbolic links are refused.\n"
    "  Setup.ini, Setup.lic and BundleInfo.ini in UTF-8 or UTF-16 are converted to\n"
    "  Windows-1252. What is probably a mistake is reported as FILE:LINE: warning:,\n"
    "  what cannot work as FILE:LINE: error:.\n"
    "  -o OUT          the installer to write; replaced only when packing succeeds\n"
    "  --version TEXT  the product version, such as 2.01 or 2.01 beta 3; a text that\n"
    "                  would not read back as written (1.20.1) is refused\n"
    "  --arch x86|x64  the installer for 32-bit plug-ins (x86, the default: Setup.exe)\n"
    "                  or for 64-bit ones only (x64: Setup64.exe, which installs into\n"
    "                  the 64-bit Program Files and registry)\n"
    "  --stub PATH     the bare installer program to append the setup data to\n"
    "                  (default: Setup.exe or Setup64.exe beside mksetup, as --arch says)\n"
    "  --date WHEN     the date given to installed files: \"YYYY-MM-DD[ HH:MM[:SS]]\"\n"
    "                  as local time, or \"@SECONDS\" since 1970 in UTC; default:\n"
    "                  SOURCE_DATE_EPOCH when set, else now. The same inputs and\n"
    "                  date give the same bytes.\n"
    "  --dat           write a bare Setup.dat (read from beside Setup.exe) instead\n"
    "  --jobs N        compression threads (default: all cores)\n"
    "  --strict        any warning fails the build (for build servers)\n"
    "  --no-picture    build without Setup.jpg, which then must ship beside Setup.exe\n"
    "\n"
    "plan PRODUCT_DIR\n"
    "  Prints what the installer built from PRODUCT_DIR would do with the\n"
    "  wizard's default answers on a machine without an earlier installation\n"
    "  and with the usual Windows folders: the files it copies, the libraries\n"
    "  it calls, the registry values, the shortcuts and the uninstaller.\n"
    "  --version TEXT  the product version (default: 1.00)\n"
    "  --date WHEN     the date of the setup data, as for build\n"
    "\n"
    "list FILE      version, date, kind (x86 or x64) and the tree with sizes of a\n"
    "               Setup.exe or Setup.dat;\n"
    "               of an Uninst.exe or Uninstall.dat: version, product name and the\n"
    "               install log, the record of what the installation created\n"
    "verify FILE    checks signature, checksum, names and that every stream inflates\n"
    "               to exactly its size, and names the kind; of an uninstaller: signature, version record,\n"
    "               lengths and log lines; exit code 0 when all is well\n"
    "extract FILE DIR  writes the tree into DIR, a new or empty folder\n"
    "\n"
    "Exit codes: 0 success, 1 a bad input or a damaged installer, 2 bad usage.\n";

// Kept apart from the exception classes so that main can tell a wrong command line, exit code 2,
// from a bad input, exit code 1.
struct TUsageError {
    std::string Message;
};

std::string FormatDate(double Date)
{
    const TDateParts P = DecodeDateTime(Date);
    char Text[32];
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02d %02d:%02d:%02d", P.Year, P.Month, P.Day,
                  P.Hour, P.Minute, P.Second);
    return Text;
}

// The date for the header, and whether file times are taken in UTC.
double ParseDate(const char* Text, bool& Utc)
{
    // The "@" form is an instant in UTC; the other form is a calendar time taken as local. Utc
    // reports which of them was read.
    if (Text[0] == '@') {
        char* End;
        // strtoll sets errno when the number overflows but does not clear it on success, so an
        // older error would be mistaken for one here.
        errno = 0;
        const long long Seconds = std::strtoll(Text + 1, &End, 10);
        // Refuses a number out of range, anything after the digits ("@12x") and a bare "@", where
        // End has not moved.
        if (errno || *End || End == Text + 1)
            throw TUsageError{std::string("--date: not a number of seconds: ") + Text};
        Utc = true;
        return UnixTimeToDateTime(Seconds);
    }
    // Zeroed, so that a time left out means midnight and seconds left out mean 0.
    TDateParts P{};
    char Tail;
    // The final %c catches a character behind the seconds: "2024-01-02 10:20:30x" fills seven
    // fields and is refused below. Fields are counted, so 3 is a date alone, 5 adds hours and
    // minutes, 6 adds seconds; an hour without minutes gives 4 and is refused.
    const int N = std::sscanf(Text, "%d-%d-%d %d:%d:%d%c", &P.Year, &P.Month, &P.Day, &P.Hour,
                              &P.Minute, &P.Second, &Tail);
    if (N != 3 && N != 5 && N != 6)
        throw TUsageError{std::string("--date: expected YYYY-MM-DD[ HH:MM[:SS]], got ") + Text};
    // Numbers of the right form may still name no day, such as month 13; that too is reported as a
    // mistake on the command line.
    try {
        Utc = false;
        return EncodeDateTime(P);
    } catch (const Exception&) {
        throw TUsageError{std::string("--date: not a valid date: ") + Text};
    }
}

double NowAsLocalDate()
{
    std::tm L;
    HostSystem::CalendarTime(std::time(nullptr), false, L);
    // The C calendar counts years from 1900 and months from 0. Its seconds may reach 60 in a leap
    // second, which is brought down to 59.
    return EncodeDateTime({L.tm_year + 1900, L.tm_mon + 1, L.tm_mday, L.tm_hour, L.tm_min,
                           std::min(L.tm_sec, 59), 0});
}

// --date WHEN, else SOURCE_DATE_EPOCH, else now.
double SetupDate(const std::string& DateText, bool& Utc)
{
    // An explicit --date wins over the environment.
    if (!DateText.empty())
        return ParseDate(DateText.c_str(), Utc);
    // A variable that is set but empty counts as unset. The "@" put in front sends the value
    // through the same number check and makes it UTC.
    if (const char* Epoch = std::getenv("SOURCE_DATE_EPOCH"); Epoch && *Epoch)
        return ParseDate(("@" + std::string(Epoch)).c_str(), Utc);
    Utc = false;
    return NowAsLocalDate();
}

using PeImage::TArchitecture;

// The bare installer program beside mksetup for the architecture.
std::string DefaultStub(TArchitecture Architecture)
{
    // The name is appended directly, so ProgramFolder has to end with a separator.
    return HostSystem::ProgramFolder() + (Architecture == TArchitecture::X64 ? "Setup64.exe" : "Setup.exe");
}

class TProgressBar {
public:
    explicit TProgressBar(bool Enabled) : FEnabled(Enabled) {}
    void Show(int64_t Done, int64_t Total)
    {
        if (!FEnabled)
            return;
        // With nothing to pack, the bar shows 100 at once instead of dividing by zero.
        const int Percent = Total > 0 ? static_cast<int>(Done * 100 / Total) : 100;
        // Redraws only when the whole percentage moves; FShown starts at -1, so that 0 is drawn
        // too.
        if (Percent == FShown)
            return;
        FShown = Percent;
        const int Width = 40, Filled = Percent * Width / 100;
        // The carriage return goes back to the start of the line and the fixed widths overwrite
        // the earlier bar completely. At 50 percent, 20 of the 40 places are filled.
        std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(size_t(Filled), '#').c_str(),
                     std::string(size_t(Width - Filled), ' ').c_str(), Percent);
        std::fflush(stderr);
    }
    void Finish()
    {
        // A bar that was never drawn has no line to end.
        if (FEnabled && FShown >= 0)
            std::fprintf(stderr, "\n");
    }

private:
    bool FEnabled;
    int FShown = -1;
};

struct TBuildArgs {
    std::string ProductDir, Out, VersionText, Stub, DateText;
    TArchitecture Architecture = TArchitecture::X86;
    // Tells an explicit --arch x86 from the default. Without it, --dat could not refuse the
    // option, and a 64-bit --stub given alone would be refused as not being x86.
    bool ArchitectureGiven = false;
    bool Dat = false, Strict = false, NoPicture = false;
    // hardware_concurrency may return 0 when the number is not known; packing then uses one
    // thread.
    unsigned Jobs = std::max(1u, std::thread::hardware_concurrency());
};

TBuildArgs ParseBuildArgs(const std::vector<std::string>& Args)
{
    TBuildArgs B;
    for (size_t I = 0; I < Args.size(); ++I) {
        const std::string& A = Args[I];
        auto Value = [&]() -> std::string {
            if (I + 1 >= Args.size())
                throw TUsageError{A + " needs a value"};
            return Args[++I];
        };
        if (A == "-o")
            B.Out = Value();
        else if (A == "--version")
            B.VersionText = Value();
        else if (A == "--stub")
            B.Stub = Value();
        else if (A == "--arch") {
            const std::string V = Value();
            if (V != "x86" && V != "x64")
                throw TUsageError{"--arch: expected x86 or x64, got " + V};
            B.Architecture = V == "x64" ? TArchitecture::X64 : TArchitecture::X86;
            B.ArchitectureGiven = true;
        }
        else if (A == "--date")
            B.DateText = Value();
        else if (A == "--dat")
            B.Dat = true;
        else if (A == "--strict")
            B.Strict = true;
        else if (A == "--no-picture")
            B.NoPicture = true;
        else if (A == "--jobs") {
            const std::string V = Value();
            // atoi gives 0 for a text without a number, and a negative number turns into a huge
            // unsigned one; both fall outside the range tested next.
            B.Jobs = static_cast<unsigned>(std::atoi(V.c_str()));
            if (B.Jobs < 1 || B.Jobs > 256)
                throw TUsageError{"--jobs: expected a number from 1 to 256"};
        } else if (!A.empty() && A[0] == '-')
            throw TUsageError{"unknown option " + A};
        else if (B.ProductDir.empty())
            B.ProductDir = A;
        else
            throw TUsageError{"more than one product folder: " + A};
    }
    if (B.ProductDir.empty() || B.Out.empty() || B.VersionText.empty())
        throw TUsageError{"build needs PRODUCT_DIR, -o OUT and --version TEXT"};
    // Setup.dat holds the setup data alone, so there is no program for --stub to supply.
    if (B.Dat && !B.Stub.empty())
        throw TUsageError{"--dat and --stub exclude each other"};
    if (B.Dat && B.ArchitectureGiven)
        throw TUsageError{"--dat and --arch exclude each other: Setup.dat serves both programs"};
    return B;
}

TProgramVersion ParseVersion(const std::string& Text)
{
    TProgramVersion Version;
    const std::string Problem = ParseVersionText(Text, Version);
    // The parser's text begins with the quoted version, so the option's name in front completes
    // the sentence.
    if (!Problem.empty())
        throw EPackError("--version " + Problem);
    return Version;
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
    // A program whose processor is not recognized is refused here as well, since Unknown differs
    // from either required kind.
    if (Required != TArchitecture::Unknown && Found != Required)
        throw EPackError(Stub + ": an " + ArchitectureName(Found) + " program, but --arch " +
                         ArchitectureName(Required) + " needs an " + ArchitectureName(Required) + " one");
    return std::move(Image.Data());
}

// Writes the bare program, marked as carrying the setup data that follows it.
void WriteStub(std::vector<uint8_t> Program, TStream& Output)
{
    // The program is taken by value and marked in memory, before any of it is written.
    TMemoryStream Image(std::move(Program));
    // The setup data follows directly, so its offset equals the program's size: a program of
    // 500000 bytes has its data at 500000. That holds only when Output is at the start of the
    // file, and the cast relies on ReadStubProgram having refused larger programs.
    ProgramMarks::Write(Image, {static_cast<int32_t>(Image.Data().size()), false});
    Output.WriteBuffer(Image.Data().data(), Image.Data().size());
}

// Writes the setup data, with a progress bar on a terminal.
TPackResult Pack(const TSourceEntry& Root, TStream& Output, TPackOptions Options)
{
    TProgressBar Bar(HostSystem::ErrorOutputIsTerminal());
    // The callback refers to the local Bar. Options is a copy, so the caller's options are not
    // left with a reference to a bar that is gone.
    Options.Progress = [&Bar](int64_t Done, int64_t Total) { Bar.Show(Done, Total); };
    const TPackResult Result = WriteSetupData(Root, Output, Options);
    Bar.Finish();
    return Result;
}

int Build(const std::vector<std::string>& ArgList)
{
    // Arguments, version and date are settled before the product folder is read, and the whole
    // configuration is checked before an output file is created, so mistakes show up before the
    // long packing begins.
    const TBuildArgs Args = ParseBuildArgs(ArgList);
    TPackOptions Options;
    Options.Version = ParseVersion(Args.VersionText);
    Options.Threads = Args.Jobs;
    // SetupDate also sets UtcTimes, so the file times follow the same clock as the header's date.
    Options.Date = SetupDate(Args.DateText, Options.UtcTimes);

    const TSourceEntry Root = ScanProductFolder(Args.ProductDir);
    // The program decides which plug-ins fit; a Setup.dat serves either.
    std::vector<uint8_t> Stub;
    // Stays Unknown for --dat, which limits the plug-in check to what holds for both programs.
    TArchitecture Installer = TArchitecture::Unknown;
    if (!Args.Dat) {
        // A stub given without --arch may be either.
        const bool Check = Args.ArchitectureGiven || Args.Stub.empty();
        // Installer receives what the program is really built for. With --stub alone no kind is
        // required, and the plug-ins are then checked against the kind found, not against the
        // default x86.
        Stub = ReadStub(Args.Stub.empty() ? DefaultStub(Args.Architecture) : Args.Stub,
                        Check ? Args.Architecture : TArchitecture::Unknown, Installer);
    }
    const std::vector<std::string> Warnings = CheckConfiguration(Root, Options.Version, !Args.NoPicture, Installer);
    // Printed before the --strict test, whose message points back to them.
    PrintWarnings(Warnings);
    if (Args.Strict && !Warnings.empty())
        throw EPackError("--strict: the warnings above fail the build");

    // Write beside the target and rename at the end: a failed build leaves
    // an earlier installer as it was, and no partial file.
    const TOutputFolder Folder = TOutputFolder::Current();
    // The process number keeps two builds of the same target from writing to one temporary file.
    TNewFile Temp(Folder, Args.Out + ".tmp" + std::to_string(HostSystem::ProcessId()));
    // The program has to come first, because its mark promises the data right behind it.
    if (!Args.Dat)
        WriteStub(std::move(Stub), Temp.Stream());
    const TPackResult Result = Pack(Root, Temp.Stream(), Options);
    // The position after packing is the length of the whole file. It is tested before the rename,
    // so an installer that is too large does not replace the earlier one.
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
int Plan(const std::vector<std::string>& Args)
{
    std::string ProductDir, VersionText = "1.00", DateText;
    for (size_t I = 0; I < Args.size(); ++I) {
        const std::string& A = Args[I];
        // Tested here once for both options, so that the branches below can step to the next
        // argument without looking.
        if ((A == "--version" || A == "--date") && I + 1 >= Args.size())
            throw TUsageError{A + " needs a value"};
        if (A == "--version")
            VersionText = Args[++I];
        else if (A == "--date")
            DateText = Args[++I];
        else if (!A.empty() && A[0] == '-')
            throw TUsageError{"unknown option " + A};
        else if (ProductDir.empty())
            ProductDir = A;
        else
            throw TUsageError{"more than one product folder: " + A};
    }
    if (ProductDir.empty())
        throw TUsageError{"plan needs PRODUCT_DIR"};
    const TProgramVersion Version = ParseVersion(VersionText);
    // SetupDate asks for it; the plan uses only the date.
    bool Utc;
    const int32_t Date = DateTimeToDosDateTime(SetupDate(DateText, Utc));

    const TSourceEntry Root = ScanProductFolder(ProductDir);
    // The plan is the same for either program, so is its check.
    PrintWarnings(CheckConfiguration(Root, Version, false, TArchitecture::Unknown));
    // The model refers to Root, which therefore has to live as long as the model does.
    TProductModel Model(Root, Version, Date);
    // The order matters: Detect works on the loaded configuration, the answers start from what it
    // found, and PlanInstall uses the answers that were set last.
    Model.Load();
    Model.Detect();
    TAnswers Answers = Model.Answers();
    Answers.SelectedShortcuts = scStartMenu | scDesktop;
    // As the pages leave them when accepted: the destination ends in a
    // backslash, and an empty VST folder turns the VST plug-ins off.
    Answers.SetProgramFolder(Answers.ProgramFolder);
    // Only when the VST page is among those shown; otherwise the answer stays as detected.
    if ((Model.Config().Pages & pfVstPluginFolder) && Answers.VstPluginFolder.empty())
        Answers.VstPluginInstall = false;
    Model.SetAnswers(Answers);
    for (const std::string& Line : DescribeInstallPlan(Model, Model.PlanInstall()))
        std::printf("%s\n", Line.c_str());
    return 0;
}

// Opens an installer or a Setup.dat, positioned at its setup data. Kind:
// what the file is, "x64 installer" or "setup data", say.
std::unique_ptr<TFileStream> OpenSetupFile(const std::string& FileName, std::string& Kind)
{
    auto File = std::make_unique<TFileStream>(FileName, FileMode::OpenRead);
    // Any file that is no program is taken for setup data at this point; its header is read by
    // OpenAndCheck.
    if (!ProgramMarks::IsProgramImage(*File)) {
        Kind = "setup data";
        // Looking for a program image may have moved the position.
        File->SetPosition(0);
        return File;
    }
    const TArchitecture Architecture = PeImage::Architecture(*File);
    Kind = Architecture == TArchitecture::Unknown ? "installer"
                                                    : std::string(ArchitectureName(Architecture)) + " installer";
    const ProgramMarks::TMarks Marks = ProgramMarks::Read(*File);
    // Told apart first, because an uninstaller can carry data as well, and its data is of another
    // format.
    if (Marks.Uninstaller)
        throw ESetupError(FileName + ": an uninstaller, not an installer");
    if (!Marks.CarriesData())
        throw ESetupError(FileName + ": carries no setup data; the installer reads Setup.dat beside it");
    // The offset counts from the start of the file, as WriteStub recorded it.
    File->SetPosition(Marks.DataOffset);
    return File;
}

// An uninstaller (Uninst.exe) or its data file (Uninstall.dat), positioned at
// the uninstall data; nullptr for any other file.
std::unique_ptr<TFileStream> OpenUninstallFile(const std::string& FileName)
{
    auto File = std::make_unique<TFileStream>(FileName, FileMode::OpenRead);
    if (!ProgramMarks::IsProgramImage(*File)) {
        // Zeroed, so that bytes a short file does not supply are compared as zeros and not as
        // whatever lay in memory.
        char Magic[sizeof UninstallData::Signature] = {};
        File->SetPosition(0);
        File->Read(Magic, sizeof Magic);
        if (std::memcmp(Magic, UninstallData::Signature, sizeof Magic) != 0)
            return nullptr;
        // The caller reads the record from its beginning, signature included.
        File->SetPosition(0);
        return File;
    }
    const ProgramMarks::TMarks Marks = ProgramMarks::Read(*File);
    // With nullptr, List and Verify go on to treat the file as an installer.
    if (!Marks.Uninstaller)
        return nullptr;
    // Raised here and not answered with nullptr: the file is an uninstaller, and the installer's
    // path would refuse it with a message that hides the real reason.
    if (!Marks.CarriesData())
        throw ESetupError(FileName +
                          ": carries no uninstall data; the uninstaller reads Uninstall.dat beside it");
    File->SetPosition(Marks.DataOffset);
    return File;
}

int ListUninstaller(TStream& Stream)
{
    const UninstallData::TRecord R = UninstallData::Read(Stream);
    const std::string Product(R.ExtraData.begin(), R.ExtraData.end());
    // The product's name and the log lines are stored in Windows-1252 and converted for the
    // terminal.
    std::printf("Uninstaller\nVersion: %s\nProduct: %s\n\nInstall log, %zu lines:\n",
                R.Version.AsString().c_str(), Cp1252ToUtf8(Product).c_str(), R.Log.size());
    for (const std::string& Line : R.Log)
        std::printf("  %s\n", Cp1252ToUtf8(Line).c_str());
    return 0;
}

int VerifyUninstaller(const std::string& FileName, TStream& Stream)
{
    // Read raises on a record that it cannot take; the loop then looks at what the log lines say.
    const UninstallData::TRecord R = UninstallData::Read(Stream);
    for (size_t I = 0; I < R.Log.size(); ++I) {
        const std::string& Line = R.Log[I];
        // A valid line has a kind letter and at least one character after it. The size is tested
        // first, so an empty line is not indexed, and the message counts lines from 1.
        if (Line.size() < 2 || std::strchr(LogKindLetters, Line[0]) == nullptr)
            throw ESetupError(FileName + ": install log line " + std::to_string(I + 1) +
                              " is not a kind letter of " + LogKindLetters +
                              " followed by a path: " + Cp1252ToUtf8(Line));
    }
    std::printf("%s: OK, uninstaller, version %s, %zu log lines\n", FileName.c_str(),
                R.Version.AsString().c_str(), R.Log.size());
    return 0;
}

struct TOpenedSetup {
    std::unique_ptr<TFileStream> File;
    std::string Kind;
    THeader Header;
    TProgramVersion Version;
    // The entry tree lies between these two positions in File. WalkEntries starts at the stream's
    // current position, so File has to stand at EntriesStart when a walk begins.
    int64_t EntriesStart, DataEnd;
};

TOpenedSetup OpenAndCheck(const std::string& FileName)
{
    TOpenedSetup S;
    S.File = OpenSetupFile(FileName, S.Kind);
    // The start of the setup data: 0 in a Setup.dat, the end of the program in an installer.
    const int64_t Start = S.File->Position();
    S.Header = ReadHeader(*S.File);
    S.Version.LoadFromStream(*S.File);
    S.EntriesStart = S.File->Position();
    // The length in the header counts what follows the header, so the version record read above is
    // part of it.
    S.DataEnd = Start + HeaderSize + S.Header.Length;
    // The whole tree is validated before a caller prints or writes anything, so a damaged one
    // leaves no half-done listing or folder.
    ValidateEntryTree(*S.File, S.DataEnd);
    // The validation has walked through the entries; the caller's own walk needs them from the
    // start again.
    S.File->SetPosition(S.EntriesStart);
    return S;
}

struct TTotals {
    // Bytes are the sizes after unpacking. Packed is filled by the listing only.
    int64_t Files = 0, Bytes = 0, Packed = 0;
};

// How an entry's path is shown: UTF-8, with slashes.
std::string ShownPath(const TWalkEntry& Entry)
{
    // Converted before the slashes are changed, which is sound because every byte of a UTF-8
    // character outside ASCII is 80 hexadecimal or above and never looks like a backslash.
    std::string Path = Cp1252ToUtf8(Entry.Folder + EntryName(Entry.Header));
    std::replace(Path.begin(), Path.end(), '\\', '/');
    return Path;
}

// Prints the tree with sizes, each level indented below its folder.
class TLister final : public TEntryVisitor {
public:
    TTotals Totals;

    bool Folder(const TWalkEntry& Entry) override
    {
        // The empty texts fill the two number columns, so folder names line up with file names.
        std::printf("%12s  %12s  %s%s/\n", "", "", Indent(Entry).c_str(), Name(Entry).c_str());
        return true;
    }

    void File(TStream&, const TWalkEntry& Entry) override
    {
        // Both sizes come from the entry's header; nothing is inflated for a listing.
        std::printf("%12d  %12d  %s%s\n", Entry.Header.Size, Entry.Header.DataLength,
                    Indent(Entry).c_str(), Name(Entry).c_str());
        ++Totals.Files;
        Totals.Bytes += Entry.Header.Size;
        Totals.Packed += Entry.Header.DataLength;
    }

private:
    // Entries at the top have depth 0 and no indent; each level adds two spaces.
    static std::string Indent(const TWalkEntry& Entry) { return std::string(size_t(Entry.Depth) * 2, ' '); }
    static std::string Name(const TWalkEntry& Entry) { return Cp1252ToUtf8(EntryName(Entry.Header)); }
};

int List(const std::string& FileName)
{
    // Tried first, since OpenSetupFile refuses an uninstaller. The file is opened afresh when this
    // returns nothing.
    if (const std::unique_ptr<TFileStream> Uninstaller = OpenUninstallFile(FileName))
        return ListUninstaller(*Uninstaller);
    TOpenedSetup S = OpenAndCheck(FileName);
    std::printf("Version: %s\nDate:    %s\nKind:    %s\n\n%12s  %12s  %s\n",
                S.Version.AsString().c_str(), FormatDate(S.Header.Date).c_str(), S.Kind.c_str(), "size",
                "packed", "name");
    TLister Lister;
    WalkEntries(*S.File, S.DataEnd, Lister);
    const TTotals& Totals = Lister.Totals;
    std::printf("%12" PRId64 "  %12" PRId64 "  %" PRId64 " files\n", Totals.Bytes, Totals.Packed,
                Totals.Files);
    return 0;
}

// Inflates every file, counting them.
class TVerifier final : public TEntryVisitor {
public:
    TTotals Totals;

    void File(TStream& Stream, const TWalkEntry& Entry) override
    {
        try {
            // The unpacked bytes are thrown away: what counts is whether inflating raises on a
            // broken stream or a wrong size.
            InflateEntry(Stream, Entry.Header.DataLength, Entry.Header.Size, [](const uint8_t*, size_t) {});
        } catch (const Exception& E) {
            // Raised again with the entry's path, so that the user learns which file is damaged.
            throw EDecompressionError(ShownPath(Entry) + ": " + E.Message);
        }
        ++Totals.Files;
        Totals.Bytes += Entry.Header.Size;
    }
};

int Verify(const std::string& FileName)
{
    if (const std::unique_ptr<TFileStream> Uninstaller = OpenUninstallFile(FileName))
        return VerifyUninstaller(FileName, *Uninstaller);
    TOpenedSetup S = OpenAndCheck(FileName);
    TVerifier Verifier;
    WalkEntries(*S.File, S.DataEnd, Verifier);
    const TTotals& Totals = Verifier.Totals;
    // Reached only when no entry raised, so OK speaks for the whole tree.
    std::printf("%s: OK, %s, version %s, %" PRId64 " files, %" PRId64 " bytes\n", FileName.c_str(),
                S.Kind.c_str(), S.Version.AsString().c_str(), Totals.Files, Totals.Bytes);
    return 0;
}

// Writes the tree into an output folder.
class TExtractor final : public TEntryVisitor {
public:
    // The root stays at the bottom of the stack for the whole walk and is the parent of entries of
    // depth 0.
    explicit TExtractor(TOutputFolder Root) { FFolders.push_back(std::move(Root)); }

    bool Folder(const TWalkEntry& Entry) override
    {
        TOutputFolder Made = Within(Entry).MakeFolder(HostSystem::Cp1252ToName(EntryName(Entry.Header)));
        // Becomes the parent of the entries one level deeper that follow it.
        FFolders.push_back(std::move(Made));
        return true;
    }

    void File(TStream& Stream, const TWalkEntry& Entry) override
    {
        TNewFile Out(Within(Entry), HostSystem::Cp1252ToName(EntryName(Entry.Header)));
        // Data goes to the file piece by piece as it is inflated, so a large file need not fit
        // into memory.
        InflateEntry(Stream, Entry.Header.DataLength, Entry.Header.Size,
                     [&Out](const uint8_t* Data, size_t Count) { Out.Stream().WriteBuffer(Data, Count); });
        // Comes last, so that a file is kept only when its stream inflated completely; an error
        // leaves the method before this.
        Out.Keep();
    }

private:
    // The folder of the entry's level; the deeper ones walked before are done.
    const TOutputFolder& Within(const TWalkEntry& Entry)
    {
        // An entry of depth N needs N + 1 folders on the stack. After a file in A\B, at depth 2
        // with three folders held, an entry of depth 0 drops two and finds the root. The root
        // itself is never dropped, as at least one folder always remains.
        while (FFolders.size() > size_t(Entry.Depth) + 1)
            FFolders.pop_back();
        return FFolders.back();
    }

    std::vector<TOutputFolder> FFolders;  // one a level, the root's first
};

int Extract(const std::string& FileName, const std::string& Dir)
{
    // The installer is checked before the output folder is opened, so a damaged one leaves DIR
    // untouched.
    TOpenedSetup S = OpenAndCheck(FileName);
    TExtractor Extractor(TOutputFolder::OpenEmpty(Dir));
    WalkEntries(*S.File, S.DataEnd, Extractor);
    return 0;
}

int Run(int argc, char** argv)
{
    std::vector<std::string> Args(argv + 1, argv + argc);
    if (Args.empty())
        throw TUsageError{"no command given"};
    const std::string Command = Args[0];
    // The commands receive only their own arguments, without their name.
    Args.erase(Args.begin());
    if (Command == "--help" || Command == "-h" || Command == "help") {
        // Help that was asked for is a normal result: it goes to standard output and ends with 0.
        std::fputs(Help, stdout);
        std::fputs("\n", stdout);
        std::fputs(Usage, stdout);
        return 0;
    }
    if (Command == "build")
        return Build(Args);
    if (Command == "plan")
        return Plan(Args);
    // The number of arguments is part of the match, so "list" without a file falls through to the
    // usage error at the end.
    if (Command == "list" && Args.size() == 1)
        return List(Args[0]);
    if (Command == "verify" && Args.size() == 1)
        return Verify(Args[0]);
    if (Command == "extract" && Args.size() == 2)
        return Extract(Args[0], Args[1]);
    throw TUsageError{"unknown command or wrong arguments: " + Command};
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const EConfigError& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    } catch (const TUsageError& E) {
        // The only branch that repeats the usage lines and ends with 2; a bad input ends with 1
        // and its message alone.
        std::fprintf(stderr, "mksetup: %s\n%s", E.Message.c_str(), Usage);
        return 2;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "mksetup: %s\n", E.what());
        return 1;
    }
}
