// deflate_compare: size and speed of zlib level 9 (as the packer sets it up)
// against libdeflate level 12 on every file of a product folder, one thread,
// files already in memory. Checks that zlib inflates libdeflate's streams.
// Usage: deflate_compare PRODUCT_DIR
#include <libdeflate.h>
#include <zlib.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using TBytes = std::vector<uint8_t>;

namespace {

// Bytes the C heap has handed out, mmapped blocks included.
size_t HeapInUse()
{
    // Big blocks bypass the arena and are counted in hblkhd alone. Without that term, a compressor
    // state of several megabytes could read as almost nothing.
    const struct mallinfo2 M = mallinfo2();
    return M.uordblks + M.hblkhd;
}

// Only the difference of two calls has a meaning. The steady clock does not jump when the system
// time is set during a run.
double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TBytes ReadAll(const fs::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    TBytes Data((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    // The iterators read the stream buffer directly and leave the stream's flags alone, so the
    // failbit tested here comes from a failed open. An empty file passes and gives an empty
    // vector.
    if (!In.eof() && In.fail())
        throw std::runtime_error("cannot read " + Path.string());
    return Data;
}

// The packer's settings: level 9, 32 KiB window, memLevel 9.
size_t ZlibCompress(const TBytes& In, TBytes& Out)
{
    // The zeroed struct leaves zalloc, zfree and opaque null, which makes zlib use its default
    // allocator.
    z_stream Z{};
    if (deflateInit2(&Z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound needs the initialised state, as the bound depends on its settings. With that
    // much room a single deflate call can finish. Out stays at the size of the bound, so callers
    // must use the returned length and not Out.size().
    Out.resize(deflateBound(&Z, static_cast<uLong>(In.size())));
    Z.next_in = const_cast<uint8_t*>(In.data());
    Z.avail_in = static_cast<uInt>(In.size());
    Z.next_out = Out.data();
    Z.avail_out = static_cast<uInt>(Out.size());
    const int Result = deflate(&Z, Z_FINISH);
    const size_t Size = Z.total_out;
    // Ending the stream before the result is tested frees the state on the failing path too.
    deflateEnd(&Z);
    // With Z_FINISH, only Z_STREAM_END means a complete stream; Z_OK would mean that output space
    // ran out.
    if (Result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return Size;
}

void CheckStream(const TBytes& Original, const TBytes& Stream, size_t Size, const char* Who,
                 const fs::path& Path)
{
    // 78 is the zlib header byte for deflate with a 32 KiB window, DA the flag byte of the highest
    // level class. As one number 0x78DA is 30938 = 31 * 998, and zlib requires a multiple of 31.
    if (Size < 2 || Stream[0] != 0x78 || Stream[1] != 0xDA)
        throw std::runtime_error(std::string(Who) + ": stream of " + Path.string() +
                                 " does not start with 78 DA");
    // The spare byte gives an empty file an output buffer and exposes a stream that is too long:
    // one extra byte shows as a wrong BackSize, and more make uncompress fail.
    TBytes Back(Original.size() + 1);
    uLongf BackSize = static_cast<uLongf>(Back.size());
    if (uncompress(Back.data(), &BackSize, Stream.data(), static_cast<uLong>(Size)) != Z_OK ||
        BackSize != Original.size() || !std::equal(Original.begin(), Original.end(), Back.begin()))
        throw std::runtime_error(std::string(Who) + ": zlib does not inflate the stream of " +
                                 Path.string() + " to the file");
}

// Sums for one kind of file, in bytes and seconds. Add serves twice: main adds each file to its
// kind, then each kind to the total.
struct TClass {
    int64_t Files = 0, Bytes = 0, Zlib = 0, Deflate = 0;
    double ZlibTime = 0, DeflateTime = 0;
    void Add(const TClass& O)
    {
        Files += O.Files, Bytes += O.Bytes, Zlib += O.Zlib, Deflate += O.Deflate;
        ZlibTime += O.ZlibTime, DeflateTime += O.DeflateTime;
    }
};

void PrintRow(const char* Name, const TClass& C)
{
    // Ratios come from the sums, so large files weigh more than small ones. With 10 MB of input,
    // zlib at 4.0 MB in 0.5 s and libdeflate at 3.9 MB in 1 s, the row shows 40.0% and 20.0 MB/s,
    // 39.0% and 10.0 MB/s, then -2.50% and 0.50x.
    std::printf("%-7s %6lld %9.1f | %8.1f %6.1f%% %7.1f | %8.1f %6.1f%% %7.1f | %+6.2f%% %5.2fx\n", Name,
                static_cast<long long>(C.Files), C.Bytes / 1e6, C.Zlib / 1e6, 100.0 * C.Zlib / C.Bytes,
                C.Bytes / 1e6 / C.ZlibTime, C.Deflate / 1e6, 100.0 * C.Deflate / C.Bytes,
                C.Bytes / 1e6 / C.DeflateTime, 100.0 * (double(C.Deflate) - double(C.Zlib)) / double(C.Zlib),
                C.ZlibTime / C.DeflateTime);
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit code 2 marks wrong usage, 1 a run that failed.
    if (argc != 2) {
        std::fprintf(stderr, "usage: deflate_compare PRODUCT_DIR\n");
        return 2;
    }
    try {
        std::vector<fs::path> Paths;
        for (const auto& Item : fs::recursive_directory_iterator(argv[1]))
            if (Item.is_regular_file())
                Paths.push_back(Item.path());
        // Directory iteration has no specified order; sorting makes runs handle the files in the
        // same sequence.
        std::sort(Paths.begin(), Paths.end());

        size_t Heap = HeapInUse();
        z_stream Z{};
        if (deflateInit2(&Z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2 failed");
        // What deflateInit2 added to the heap is the zlib state, so nothing else may be allocated
        // between the two readings.
        const size_t ZlibStateBytes = HeapInUse() - Heap;
        deflateEnd(&Z);
        // The heap is read again after deflateEnd, so that the zlib state does not enter the
        // second difference.
        Heap = HeapInUse();
        // One compressor serves all files, so its allocation is not in the timings, whereas
        // ZlibCompress sets up its state for each file within the timed span.
        libdeflate_compressor* Compressor = libdeflate_alloc_compressor(12);
        if (!Compressor)
            throw std::runtime_error("libdeflate_alloc_compressor(12) failed");
        const size_t CompressorBytes = HeapInUse() - Heap;

        std::map<std::string, TClass> Classes;
        size_t Largest = 0;
        // Declared outside the loop so that their capacity is reused from file to file.
        TBytes ZlibOut, DeflateOut;
        for (const fs::path& Path : Paths) {
            const TBytes Data = ReadAll(Path);
            Largest = std::max(Largest, Data.size());
            TClass One;
            One.Files = 1;
            One.Bytes = static_cast<int64_t>(Data.size());

            double T = Seconds();
            const size_t ZlibSize = ZlibCompress(Data, ZlibOut);
            One.ZlibTime = Seconds() - T;

            T = Seconds();
            // The bound and the resize are timed here because ZlibCompress does the same work
            // inside its span.
            DeflateOut.resize(libdeflate_zlib_compress_bound(Compressor, Data.size()));
            const size_t DeflateSize = libdeflate_zlib_compress(Compressor, Data.data(), Data.size(),
                                                                DeflateOut.data(), DeflateOut.size());
            One.DeflateTime = Seconds() - T;
            // libdeflate reports output that does not fit by returning 0.
            if (DeflateSize == 0)
                throw std::runtime_error("libdeflate failed on " + Path.string());

            // Both checks run after the clocks have stopped, so inflating costs neither side.
            CheckStream(Data, ZlibOut, ZlibSize, "zlib", Path);
            CheckStream(Data, DeflateOut, DeflateSize, "libdeflate", Path);
            One.Zlib = static_cast<int64_t>(ZlibSize);
            One.Deflate = static_cast<int64_t>(DeflateSize);
            std::string Ext = Path.extension().string();
            // Lower case puts .DLL and .dll in one row. Taking unsigned char matters because
            // tolower is undefined for negative values other than EOF.
            std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return std::tolower(C); });
            Classes[Ext.empty() ? "(none)" : Ext].Add(One);
        }
        libdeflate_free_compressor(Compressor);

        std::printf("zlib 9 (windowBits 15, memLevel 9, as the packer) against libdeflate 12, one thread,\n"
                    "MB = 10^6 bytes, MB/s of input; last columns: libdeflate's size and speed against zlib's\n");
        std::printf("%-7s %6s %9s | %-24s | %-24s | %-14s\n", "", "", "", "zlib 9", "libdeflate 12",
                    "libdeflate");
        std::printf("%-7s %6s %9s | %8s %7s %7s | %8s %7s %7s | %7s %6s\n", "kind", "files", "input MB",
                    "MB", "ratio", "MB/s", "MB", "ratio", "MB/s", "size", "speed");
        TClass Total;
        for (const auto& [Name, C] : Classes) {
            PrintRow(Name.c_str(), C);
            Total.Add(C);
        }
        PrintRow("total", Total);
        // Reached only if CheckStream threw for no file, which is what makes this sentence true.
        std::printf("every libdeflate stream starts with 78 DA and inflates with zlib to its file\n");
        // The compressor is already freed here, and libdeflate accepts null for a bound that holds
        // for any compressor. Input and bound are added because libdeflate takes the whole file
        // and its output buffer in one call.
        std::printf("memory per compressing thread: zlib %.2f MB of state and streams through the\n"
                    "packer's 256 KiB buffers whatever the file size; libdeflate %.2f MB of state plus\n"
                    "the whole file and its output bound at once: %.1f MB for the largest file (%.1f MB)\n",
                    ZlibStateBytes / 1e6, CompressorBytes / 1e6,
                    (Largest + libdeflate_zlib_compress_bound(nullptr, Largest)) / 1e6, Largest / 1e6);
        return 0;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "deflate_compare: %s\n", E.what());
        return 1;
    }
}
