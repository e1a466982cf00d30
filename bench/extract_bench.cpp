// extract_bench: throughput of the installer on the setup data appended to
// this program (or Setup.dat beside it), against a baseline measured in the
// same process: zlib inflating the same streams in memory plus plain
// WriteFile of the same files, the two costs extraction cannot avoid.
// Usage: extract_bench [RUNS]   (default 5; prints the medians)
#include "common/Exceptions.h"
#include "common/PathUtils.h"
#include "common/ProgramFile.h"
#include "common/Stream.h"
#include "data/Extraction.h"
#include "data/ProgramMarks.h"
#include "data/SetupDataReader.h"
#include "data/SetupDataWalk.h"

#include "WinClock.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace SetupData;

namespace {

// Takes a copy because it sorts. 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5; five
// values give the one at index 2. An empty vector is not allowed, and main's minimum of one run
// rules it out.
double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const size_t N = Values.size();
    return N % 2 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

[[noreturn]] void Fail(const std::string& What)
{
    throw std::runtime_error(What + ": " + SystemErrorMessage(LastSystemError()));
}

// One file below a component: where its packed stream lies and the buffer it inflates into.
struct TFileItem {
    std::string Path;  // below the destination, components first
    // Points into TPayload::Bytes and owns nothing. Bytes must not be resized while items exist.
    // Moving a payload keeps the pointers good, but a copy's items would still point into the
    // original.
    const uint8_t* Packed;
    int32_t PackedLength;
    // Allocated at the final size by TCollector and filled by InflateAll; WriteAll and
    // CheckExtracted read it afterwards.
    std::vector<uint8_t> Content;
};

// The setup data in memory and what ExtractFolder writes of it.
struct TPayload {
    std::vector<uint8_t> Bytes;
    // Names of the folders at depth 0; ExtractAll calls ExtractFolder once for each.
    std::vector<std::string> Components;
    std::vector<std::string> Folders;  // parents before children
    std::vector<TFileItem> Files;
    int64_t OutputBytes = 0;
};

// Turns the walk over the entries into the lists of a TPayload. It reads no file data, just notes
// where each stream lies.
class TCollector final : public TEntryVisitor {
public:
    explicit TCollector(TPayload& Payload) : P(Payload) {}

    bool Folder(const TWalkEntry& Entry) override
    {
        const std::string Name = EntryName(Entry.Header);
        if (Entry.Depth == 0)
            P.Components.push_back(Name);
        // Entry.Folder is the path in front of the name, so the stored path is relative to the
        // destination.
        P.Folders.push_back(Entry.Folder + Name);
        return true;
    }

    void File(TStream&, const TWalkEntry& Entry) override
    {
        if (Entry.Depth == 0)  // top-level files are the installer's own
            return;
        // DataStart is a position in the stream being walked. It serves as an index into Bytes
        // because LoadPayload walks a memory stream over exactly that vector. Allocating Content
        // here keeps the allocation out of InflateAll's timing.
        P.Files.push_back({Entry.Folder + EntryName(Entry.Header), P.Bytes.data() + Entry.DataStart,
                           Entry.Header.DataLength, std::vector<uint8_t>(static_cast<size_t>(Entry.Header.Size))});
        P.OutputBytes += Entry.Header.Size;
    }

private:
    TPayload& P;
};

// The setup data as Setup finds it: appended to the program, or Setup.dat.
TPayload LoadPayload()
{
    TPayload P;
    const std::unique_ptr<TStream> Stream = ProgramMarks::OpenData(ProgramFileName(), ExeFolder() + "Setup.dat");
    // The data need not start at 0 when it is appended to a program, so later positions are taken
    // relative to this one.
    const int64_t Start = Stream->Position();
    THeader Header;
    Stream->ReadBuffer(&Header, sizeof Header);
    TProgramVersion Version;
    Version.LoadFromStream(*Stream);
    // The version block is read just to find where it ends, since the entries follow it.
    const int64_t EntriesStart = Stream->Position();
    P.Bytes.resize(static_cast<size_t>(HeaderSize + Header.Length));
    // Goes back to read everything in one piece, header included, because Run later compares the
    // checksum in that header.
    Stream->SetPosition(Start);
    Stream->ReadBuffer(P.Bytes.data(), P.Bytes.size());
    TReadOnlyMemoryStream Memory(P.Bytes.data(), P.Bytes.size());
    // Converts a file position to one in memory: with the data at 1,000,000 and the entries at
    // 1,000,060, the walk starts at 60.
    Memory.SetPosition(EntriesStart - Start);
    // Bytes must have its final size before this, because the collector stores pointers into it.
    TCollector Collector(P);
    WalkEntries(Memory, static_cast<int64_t>(P.Bytes.size()), Collector);
    return P;
}

// Inflates every stream into its file's buffer with one reused inflater.
double InflateAll(TPayload& P)
{
    z_stream Z{};
    if (inflateInit(&Z) != Z_OK)
        throw std::runtime_error("inflateInit failed");
    // An empty vector may return a null data(), and inflate refuses a null next_out even with no
    // room to fill. An empty file therefore gets this byte's address with avail_out 0.
    uint8_t Empty;
    // The clock starts after inflateInit, so the set-up of the inflater is not part of the
    // baseline.
    const double Start = Seconds();
    for (TFileItem& F : P.Files) {
        // An entry without packed bytes has no stream to inflate, and its Content stays as
        // allocated.
        if (F.PackedLength == 0)
            continue;
        // Makes the state ready for a new stream and sets total_out back to 0 without allocating
        // again.
        inflateReset(&Z);
        Z.next_in = const_cast<uint8_t*>(F.Packed);
        Z.avail_in = static_cast<uInt>(F.PackedLength);
        Z.next_out = F.Content.empty() ? &Empty : F.Content.data();
        Z.avail_out = static_cast<uInt>(F.Content.size());
        // avail_out is exactly the expected size. A longer stream cannot reach Z_STREAM_END, and a
        // shorter one reaches it with too small a total_out.
        if (inflate(&Z, Z_FINISH) != Z_STREAM_END || Z.total_out != F.Content.size())
            throw std::runtime_error("cannot inflate " + F.Path);
    }
    const double Elapsed = Seconds() - Start;
    inflateEnd(&Z);
    return Elapsed;
}

// Creates the folders and writes every file with one WriteFile.
double WriteAll(const TPayload& P, const std::string& Dest)
{
    const double Start = Seconds();
    // Dest ends in a backslash, so the relative paths below can be appended as they stand.
    CreateDirectoryA(Dest.c_str(), nullptr);
    // Relies on Folders listing parents first, as CreateDirectory makes one level only. A folder
    // that already exists is an error here, so Dest must have been removed since the last pass.
    for (const std::string& Folder : P.Folders)
        if (!CreateDirectoryA((Dest + Folder).c_str(), nullptr))
            Fail("CreateDirectory " + Dest + Folder);
    for (const TFileItem& F : P.Files) {
        const std::string Path = Dest + F.Path;
        const HANDLE H = CreateFileA(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (H == INVALID_HANDLE_VALUE)
            Fail("CreateFile " + Path);
        DWORD Put = 0;
        const BOOL Ok = WriteFile(H, F.Content.data(), static_cast<DWORD>(F.Content.size()), &Put, nullptr);
        // Closing before the test releases the handle even when Fail throws, and keeps the cost of
        // closing within the measured time.
        CloseHandle(H);
        if (!Ok || Put != F.Content.size())
            Fail("WriteFile " + Path);
    }
    return Seconds() - Start;
}

// Returns the seconds spent in ExtractFolder over all components.
double ExtractAll(const TPayload& P, const std::string& Dest)
{
    // Constructed before the clock starts, because Run times this constructor separately as
    // verification.
    const TSetupData Data;
    TInstallLog Log;
    const double Start = Seconds();
    for (const std::string& Component : P.Components)
        ExtractFolder(Data, Component, Dest + Component, 0, Log);
    return Seconds() - Start;
}

// The extracted files must equal what the baseline inflated.
void CheckExtracted(const TPayload& P, const std::string& Dest)
{
    // InflateAll must have run before, or Content would still hold zeros. Comparing the vectors
    // covers length as well as bytes.
    for (const TFileItem& F : P.Files) {
        TFileStream File(Dest + F.Path, FileMode::OpenRead);
        std::vector<uint8_t> Data(static_cast<size_t>(File.Size()));
        File.ReadBuffer(Data.data(), Data.size());
        if (Data != F.Content)
            throw std::runtime_error("extracted " + F.Path + " differs from its stream");
    }
}

// Deletes depth first, since RemoveDirectory takes only an empty folder. Folder comes without a
// trailing backslash, as the search pattern adds its own.
void RemoveTree(const std::string& Folder)
{
    WIN32_FIND_DATAA Found;
    const HANDLE Find = FindFirstFileA((Folder + "\\*").c_str(), &Found);
    // A folder that does not exist ends here quietly, which the first call in Run needs on a fresh
    // machine.
    if (Find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string Name = Found.cFileName;
        // Following these two entries would recurse into the folder itself and its parent.
        if (Name == "." || Name == "..")
            continue;
        const std::string Path = Folder + "\\" + Name;
        if (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTree(Path);
        else if (!DeleteFileA(Path.c_str()))
            Fail("DeleteFile " + Path);
    } while (FindNextFileA(Find, &Found));
    // An open search handle keeps the directory in use, so it has to be closed before
    // RemoveDirectory.
    FindClose(Find);
    if (!RemoveDirectoryA(Folder.c_str()))
        Fail("RemoveDirectory " + Folder);
}

// Seconds of one run. Extract, Inflate and Write are each the mean of two passes, Verify is a
// single one.
struct TRepeat {
    double Verify, Extract, Inflate, Write;
};

void Run(int Repeats)
{
    const std::string Work = ExeFolder() + "extract-bench";
    const std::string ExtractDest = Work + "\\extract\\", BaselineDest = Work + "\\baseline\\";
    // Clears what an interrupted run may have left, so that CreateDirectory below succeeds.
    RemoveTree(Work);
    if (!CreateDirectoryA(Work.c_str(), nullptr))
        Fail("CreateDirectory " + Work);

    TPayload P = LoadPayload();
    const double Mb = 1e6;
    const double DataMb = P.Bytes.size() / Mb, OutMb = P.OutputBytes / Mb;
    std::printf("setup data: %.1f MB; components:", DataMb);
    for (const std::string& C : P.Components)
        std::printf(" %s", C.c_str());
    std::printf("; %zu files, %.1f MB extracted; MB = 10^6 bytes\n", P.Files.size(), OutMb);
    InflateAll(P);  // fills the buffers that the write baseline and the check use

    // Each run goes extraction, baseline, baseline, extraction and averages
    // each side's two, so that neither gains from its place in the sequence.
    std::vector<TRepeat> Runs;
    for (int I = 0; I < Repeats; ++I) {
        // Zeroed because the lambdas below add to the fields rather than set them.
        TRepeat R{};
        const double Start = Seconds();
        { const TSetupData Verified; }
        R.Verify = Seconds() - Start;
        // Each pass adds half its time: 2.0 s and 2.4 s give 1.0 + 1.2 = 2.2 s. Checking and
        // deleting lie outside the measured time, and deleting makes the next pass create
        // everything anew.
        auto Extraction = [&](bool Check) {
            R.Extract += ExtractAll(P, ExtractDest) / 2;
            if (Check)
                CheckExtracted(P, ExtractDest);
            RemoveTree(RemoveBackslash(ExtractDest));
        };
        auto Baseline = [&] {
            R.Inflate += InflateAll(P) / 2;
            R.Write += WriteAll(P, BaselineDest) / 2;
            RemoveTree(RemoveBackslash(BaselineDest));
        };
        // Only the first extraction of the first run is compared, as all passes extract the same
        // data.
        Extraction(I == 0);
        Baseline();
        Baseline();
        Extraction(false);
        // The ratio divides baseline time by extraction time, so higher is better for extraction:
        // 0.9 s against 1.0 s prints 0.900.
        std::printf("run %d: verify %6.1f MB/s  extract %5.1f MB/s  inflate %5.1f MB/s  write %5.1f MB/s"
                    "  baseline %5.1f MB/s  ratio %.3f\n",
                    I + 1, DataMb / R.Verify, OutMb / R.Extract, OutMb / R.Inflate, OutMb / R.Write,
                    OutMb / (R.Inflate + R.Write), (R.Inflate + R.Write) / R.Extract);
        // Shows each run as it ends even when the output goes to a pipe or file.
        std::fflush(stdout);
        Runs.push_back(R);
    }
    RemoveTree(Work);

    auto MedianOf = [&Runs](auto Field) {
        std::vector<double> V;
        for (const TRepeat& R : Runs)
            V.push_back(Field(R));
        return Median(V);
    };
    // The fastest run of each side: what is left when other load is least.
    auto BestOf = [&Runs](auto Field) {
        double Best = Field(Runs[0]);
        for (const TRepeat& R : Runs)
            Best = std::min(Best, Field(R));
        return Best;
    };
    const double Verify = MedianOf([](const TRepeat& R) { return R.Verify; });
    const double Extract = MedianOf([](const TRepeat& R) { return R.Extract; });
    const double Inflate = MedianOf([](const TRepeat& R) { return R.Inflate; });
    const double Write = MedianOf([](const TRepeat& R) { return R.Write; });
    // The median of the sums, which need not be the sum of the medians: Inflate 1, 2, 3 with Write
    // 5, 1, 3 gives sums 6, 3, 6 and median 6, not 2 + 3 = 5.
    const double Baseline = MedianOf([](const TRepeat& R) { return R.Inflate + R.Write; });
    const double Ratio = MedianOf([](const TRepeat& R) { return (R.Inflate + R.Write) / R.Extract; });

    const double Adler = [&P] {
        THeader Header;
        std::memcpy(&Header, P.Bytes.data(), sizeof Header);
        const double Start = Seconds();
        // The inner call with a null buffer returns Adler-32's starting value, 1. The sum leaves
        // out the header, which holds the checksum itself.
        const uLong Sum = adler32(adler32(0, nullptr, 0), P.Bytes.data() + HeaderSize,
                                  static_cast<uInt>(P.Bytes.size() - HeaderSize));
        const double Elapsed = Seconds() - Start;
        if (Sum != Header.Checksum)
            throw std::runtime_error("the checksum in memory differs from the header's");
        return Elapsed;
    }();

    std::printf("\nmedians of %d runs\n", Repeats);
    std::printf("checksum verification (TSetupData constructor) %7.3f s  %6.1f MB/s of setup data\n",
                Verify, DataMb / Verify);
    std::printf("  for reference, Adler-32 in memory            %7.3f s  %6.1f MB/s\n", Adler,
                DataMb / Adler);
    std::printf("extraction (ExtractFolder, every component)    %7.3f s  %6.1f MB/s of output\n", Extract,
                OutMb / Extract);
    std::printf("baseline: zlib inflate in memory               %7.3f s  %6.1f MB/s\n", Inflate,
                OutMb / Inflate);
    std::printf("          plain WriteFile of the same files    %7.3f s  %6.1f MB/s\n", Write,
                OutMb / Write);
    std::printf("          both, serially                       %7.3f s  %6.1f MB/s\n", Baseline,
                OutMb / Baseline);
    std::printf("extraction / baseline: %.3f (median of the runs' ratios; target at least 0.85)\n", Ratio);
    const double BestExtract = BestOf([](const TRepeat& R) { return R.Extract; });
    // Inflate and Write are added per run before taking the minimum, so both come from the same
    // run. The fastest extraction may come from another one.
    const double BestBaseline = BestOf([](const TRepeat& R) { return R.Inflate + R.Write; });
    std::printf("fastest runs: extraction %.1f MB/s, baseline %.1f MB/s, ratio %.3f\n", OutMb / BestExtract,
                OutMb / BestBaseline, BestBaseline / BestExtract);
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi returns 0 for text that is not a number, so such an argument ends in the usage message
    // below.
    const int Repeats = argc > 1 ? std::atoi(argv[1]) : 5;
    if (argc > 2 || Repeats < 1) {
        std::fprintf(stderr, "usage: extract_bench [RUNS]\n");
        return 2;
    }
    try {
        Run(Repeats);
        return 0;
    } catch (const Exception& E) {
        std::fprintf(stderr, "extract_bench: %s: %s\n", E.ClassName(), E.Message.c_str());
    } catch (const std::exception& E) {
        std::fprintf(stderr, "extract_bench: %s\n", E.what());
    }
    // Both handlers continue to this line; success has returned already.
    return 1;
}
