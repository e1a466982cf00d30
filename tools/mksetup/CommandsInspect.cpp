/*
 * Lists, verifies and extracts what an installer or a data file carries. List and Verify first try
 * the file as uninstall data and go on to setup data when OpenUninstallFile returns nullptr;
 * Extract takes setup data alone. For setup data, OpenAndCheck reads header and version, validates
 * the entry tree and rewinds to the first entry; WalkEntries then drives a visitor that prints,
 * test-inflates or writes the entries. Failures travel as exceptions, so a command that returns
 * has succeeded and returns 0.
 */
#include "Commands.h"
#include "Cp1252.h"
#include "HostSystem.h"
#include "OutputFiles.h"
#include "PluginCheck.h"

#include "common/DateUtils.h"
#include "common/PeImage.h"
#include "common/Stream.h"
#include "data/ProgramMarks.h"
#include "data/SetupDataFormat.h"
#include "data/SetupDataReader.h"
#include "data/SetupDataWalk.h"
#include "data/UninstallData.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SetupData;

namespace {

using PeImage::TArchitecture;

std::string FormatDate(double Date)
{
    const TDateParts P = DecodeDateTime(Date);
    char Text[32];
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02d %02d:%02d:%02d", P.Year, P.Month, P.Day,
                  P.Hour, P.Minute, P.Second);
    return Text;
}

// Opens an installer or a Setup.dat, positioned at its setup data. Kind:
// what the file is, "x64 installer" or "setup data", say.
std::unique_ptr<TFileStream> OpenSetupFile(const std::string& FileName, std::string& Kind)
{
    // A file that is no program image is taken as setup data without a look at its content; it is
    // ReadHeader in OpenAndCheck that reads it next.
    auto File = std::make_unique<TFileStream>(FileName, FileMode::OpenRead);
    if (!ProgramMarks::IsProgramImage(*File)) {
        Kind = "setup data";
        File->SetPosition(0);
        return File;
    }
    const TArchitecture Architecture = PeImage::Architecture(*File);
    Kind = Architecture == TArchitecture::Unknown ? "installer"
                                                    : std::string(ArchitectureName(Architecture)) + " installer";
    // The uninstaller mark is tested before CarriesData, so an uninstaller gets the message that
    // names it, whether or not it carries data.
    const ProgramMarks::TMarks Marks = ProgramMarks::Read(*File);
    if (Marks.Uninstaller)
        throw ESetupError(FileName + ": an uninstaller, not an installer");
    if (!Marks.CarriesData())
        throw ESetupError(FileName + ": carries no setup data; the installer reads Setup.dat beside it");
    File->SetPosition(Marks.DataOffset);
    return File;
}

// An uninstaller (Uninst.exe) or its data file (Uninstall.dat), positioned at
// the uninstall data; nullptr for any other file.
std::unique_ptr<TFileStream> OpenUninstallFile(const std::string& FileName)
{
    auto File = std::make_unique<TFileStream>(FileName, FileMode::OpenRead);
    if (!ProgramMarks::IsProgramImage(*File)) {
        // Zeroed, so that memcmp compares defined bytes even if Read delivers fewer than the
        // signature's length.
        char Magic[sizeof UninstallData::Signature] = {};
        File->SetPosition(0);
        File->Read(Magic, sizeof Magic);
        if (std::memcmp(Magic, UninstallData::Signature, sizeof Magic) != 0)
            return nullptr;
        File->SetPosition(0);
        return File;
    }
    const ProgramMarks::TMarks Marks = ProgramMarks::Read(*File);
    // An installer ends here with nullptr and not with an error: List and Verify then open the
    // same file again as a setup file.
    if (!Marks.Uninstaller)
        return nullptr;
    if (!Marks.CarriesData())
        throw ESetupError(FileName +
                          ": carries no uninstall data; the uninstaller reads Uninstall.dat beside it");
    File->SetPosition(Marks.DataOffset);
    return File;
}

// ExtraData holds the product name as Cp1252 bytes; it and the log lines are converted to UTF-8
// for output.
int ListUninstaller(TStream& Stream)
{
    const UninstallData::TRecord R = UninstallData::Read(Stream);
    const std::string Product(R.ExtraData.begin(), R.ExtraData.end());
    std::printf("Uninstaller\nVersion: %s\nProduct: %s\n\nInstall log, %zu lines:\n",
                R.Version.AsString().c_str(), Cp1252ToUtf8(Product).c_str(), R.Log.size());
    for (const std::string& Line : R.Log)
        std::printf("  %s\n", Cp1252ToUtf8(Line).c_str());
    return 0;
}

int VerifyUninstaller(const std::string& FileName, TStream& Stream)
{
    const UninstallData::TRecord R = UninstallData::Read(Stream);
    for (size_t I = 0; I < R.Log.size(); ++I) {
        const std::string& Line = R.Log[I];
        if (Line.size() < 2 || std::strchr(LogKindLetters, Line[0]) == nullptr)
            throw ESetupError(FileName + ": install log line " + std::to_string(I + 1) +
                              " is not a kind letter of " + LogKindLetters +
                              " followed by a path: " + Cp1252ToUtf8(Line));
    }
    std::printf("%s: OK, uninstaller, version %s, %zu log lines\n", FileName.c_str(),
                R.Version.AsString().c_str(), R.Log.size());
    return 0;
}

// An opened file with what was read on the way to its entries. EntriesStart and DataEnd are
// positions in the whole file, not relative to the setup data.
struct TOpenedSetup {
    std::unique_ptr<TFileStream> File;
    std::string Kind;
    THeader Header;
    TProgramVersion Version;
    int64_t EntriesStart, DataEnd;
};

// The read order is that of the data: header, version, entries. The whole tree is validated before
// a caller prints or writes anything from it.
TOpenedSetup OpenAndCheck(const std::string& FileName)
{
    TOpenedSetup S;
    S.File = OpenSetupFile(FileName, S.Kind);
    const int64_t Start = S.File->Position();
    S.Header = ReadHeader(*S.File);
    S.Version.LoadFromStream(*S.File);
    S.EntriesStart = S.File->Position();
    // Length counts the bytes after the header, the version among them. Start is added because an
    // installer has its data behind the program: with data at 5000 and a Length of 300, the end is
    // 5300 plus HeaderSize.
    S.DataEnd = Start + HeaderSize + S.Header.Length;
    ValidateEntryTree(*S.File, S.DataEnd);
    // Validation has moved the stream through the entries; the callers' WalkEntries starts from
    // the current position, so it must be set back.
    S.File->SetPosition(S.EntriesStart);
    return S;
}

// Sums over all files, in 64 bits because they can outgrow the int sizes of single entries.
// TVerifier leaves Packed at 0.
struct TTotals {
    int64_t Files = 0, Bytes = 0, Packed = 0;
};

// How an entry's path is shown: UTF-8, with slashes.
std::string ShownPath(const TWalkEntry& Entry)
{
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
        // Folders have no sizes; two empty 12-wide columns keep their names aligned with those of
        // the files.
        std::printf("%12s  %12s  %s%s/\n", "", "", Indent(Entry).c_str(), Name(Entry).c_str());
        return true;
    }

    // The figures come from the entry's header. Nothing is inflated, so a listing says nothing
    // about whether the packed data is intact.
    void File(TStream&, const TWalkEntry& Entry) override
    {
        std::printf("%12d  %12d  %s%s\n", Entry.Header.Size, Entry.Header.DataLength,
                    Indent(Entry).c_str(), Name(Entry).c_str());
        ++Totals.Files;
        Totals.Bytes += Entry.Header.Size;
        Totals.Packed += Entry.Header.DataLength;
    }

private:
    // Two spaces a level: entries of the root have Depth 0 and no indent, those at Depth 2 get
    // four spaces.
    static std::string Indent(const TWalkEntry& Entry) { return std::string(size_t(Entry.Depth) * 2, ' '); }
    static std::string Name(const TWalkEntry& Entry) { return Cp1252ToUtf8(EntryName(Entry.Header)); }
};


// Inflates every file, counting them.
class TVerifier final : public TEntryVisitor {
public:
    TTotals Totals;

    void File(TStream& Stream, const TWalkEntry& Entry) override
    {
        try {
            // The inflated bytes go to a sink that drops them; what counts is whether InflateEntry
            // raises for this data and these two lengths.
            InflateEntry(Stream, Entry.Header.DataLength, Entry.Header.Size, [](const uint8_t*, size_t) {});
        } catch (const Exception& E) {
            // Raised again with the entry's path in front, since the message would otherwise not
            // tell which file failed.
            throw EDecompressionError(ShownPath(Entry) + ": " + E.Message);
        }
        ++Totals.Files;
        Totals.Bytes += Entry.Header.Size;
    }
};


// Writes the tree into an output folder.
class TExtractor final : public TEntryVisitor {
public:
    // The root is at index 0 and is never popped, so Within has a folder to return for each entry.
    explicit TExtractor(TOutputFolder Root) { FFolders.push_back(std::move(Root)); }

    bool Folder(const TWalkEntry& Entry) override
    {
        // Within returns a reference into FFolders, which push_back may move. The new folder is
        // therefore finished before it is added.
        TOutputFolder Made = Within(Entry).MakeFolder(HostSystem::Cp1252ToName(EntryName(Entry.Header)));
        FFolders.push_back(std::move(Made));
        return true;
    }

    void File(TStream& Stream, const TWalkEntry& Entry) override
    {
        // Within also drops folders that the walk has left, so a file following a subfolder lands
        // in the right parent again.
        TNewFile Out(Within(Entry), HostSystem::Cp1252ToName(EntryName(Entry.Header)));
        InflateEntry(Stream, Entry.Header.DataLength, Entry.Header.Size,
                     [&Out](const uint8_t* Data, size_t Count) { Out.Stream().WriteBuffer(Data, Count); });
        // Reached only when the whole entry was inflated and written; an exception above leaves
        // the file without Keep.
        Out.Keep();
    }

private:
    // The folder of the entry's level; the deeper ones walked before are done.
    const TOutputFolder& Within(const TWalkEntry& Entry)
    {
        // An entry at depth N lies in folder N of the stack, so N + 1 folders stay. After a/b/x
        // the stack holds the root, a and b; a next entry at Depth 0 pops b and a and leaves the
        // root. This relies on a folder being visited before its contents.
        while (FFolders.size() > size_t(Entry.Depth) + 1)
            FFolders.pop_back();
        return FFolders.back();
    }

    std::vector<TOutputFolder> FFolders;  // one a level, the root's first
};

}  // namespace

int List(const std::string& FileName)
{
    // Uninstall data has to be tried first: OpenSetupFile refuses an uninstaller and would take an
    // Uninstall.dat for setup data.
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

// The OK line is printed last, after each entry was inflated. A damaged entry raises out of
// WalkEntries, so no OK appears for it.
int Verify(const std::string& FileName)
{
    if (const std::unique_ptr<TFileStream> Uninstaller = OpenUninstallFile(FileName))
        return VerifyUninstaller(FileName, *Uninstaller);
    TOpenedSetup S = OpenAndCheck(FileName);
    TVerifier Verifier;
    WalkEntries(*S.File, S.DataEnd, Verifier);
    const TTotals& Totals = Verifier.Totals;
    std::printf("%s: OK, %s, version %s, %" PRId64 " files, %" PRId64 " bytes\n", FileName.c_str(),
                S.Kind.c_str(), S.Version.AsString().c_str(), Totals.Files, Totals.Bytes);
    return 0;
}

int Extract(const std::string& FileName, const std::string& Dir)
{
    // Opened and checked before the output folder is touched, so a file that fails validation
    // leaves no folder behind. An uninstaller program is refused here by OpenSetupFile.
    TOpenedSetup S = OpenAndCheck(FileName);
    TExtractor Extractor(TOutputFolder::OpenEmpty(Dir));
    WalkEntries(*S.File, S.DataEnd, Extractor);
    return 0;
}
