// make_bench_product: writes a deterministic plug-in product of about 150 MB
// for the benchmarks: three large binaries of code-like content, 2,000 small
// XML presets, 16-bit PCM samples, skins and documents.
// Usage: make_bench_product [--tiny] OUT_DIR   (OUT_DIR must not exist or be
// empty; --tiny: the same shape at a hundredth of the size, for a smoke run)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double Pi = 3.14159265358979323846;

// splitmix64: the same bytes on every machine, unlike std distributions.
class TRandom {
public:
    explicit TRandom(uint64_t Seed) : FState(Seed) {}
    uint64_t Next()
    {
        // The state is a plain counter and the following steps scramble a copy of it. Changing a
        // constant, a shift or the number of draws changes the generated product, and results
        // would no longer compare with earlier ones.
        uint64_t Z = (FState += 0x9E3779B97F4A7C15ull);
        Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
        Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
        return Z ^ (Z >> 31);
    }
    // Scales the upper 32 bits to 0..N-1 without a division: an upper half of 0x80000000 with N =
    // 10 gives 5. N = 0 gives 0 but still uses up a draw.
    uint32_t Below(uint32_t N) { return static_cast<uint32_t>(((Next() >> 32) * N) >> 32); }
    // Keeps 53 bits, the precision of a double, and scales them by 2^-53, so the result is at
    // least 0 and below 1.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    template <size_t N> const char* Pick(const char* const (&Items)[N]) { return Items[Below(N)]; }

private:
    uint64_t FState;
};

using TBytes = std::vector<uint8_t>;

// MakeProduct works out the sample sizes from Bytes, so a file written without passing through
// WriteFile would upset the product's total size.
struct TTotals {
    int64_t Files = 0, Bytes = 0;
};

void WriteFile(const fs::path& Path, const void* Data, size_t Size, TTotals& Totals)
{
    fs::create_directories(Path.parent_path());
    std::FILE* F = std::fopen(Path.c_str(), "wb");
    // The order of the tests matters: nothing is written to a null file, and fclose is tested too
    // because buffered bytes may fail to reach the disk only then.
    if (!F || std::fwrite(Data, 1, Size, F) != Size || std::fclose(F) != 0)
        throw std::runtime_error("cannot write " + Path.string());
    ++Totals.Files;
    Totals.Bytes += static_cast<int64_t>(Size);
}

void WriteText(const fs::path& Path, const std::string& Text, TTotals& Totals)
{
    WriteFile(Path, Text.data(), Text.size(), Totals);
}

// Pick draws from these tables by index. Adding or reordering entries changes the generated text
// and, through its length, the sizes of the samples that fill up the product.
const char* const Words[] = {
    "oscillator", "filter", "cutoff", "resonance", "envelope", "attack", "decay", "sustain",
    "release", "voice", "polyphony", "modulation", "matrix", "sample", "rate", "buffer",
    "latency", "preset", "bank", "parameter", "automation", "host", "plug-in", "output",
    "input", "gain", "stereo", "width", "chorus", "delay", "reverb", "feedback", "tempo",
    "sync", "wavetable", "detune", "unison", "glide", "velocity", "aftertouch", "controller",
    "the", "a", "of", "to", "and", "is", "in", "for", "with", "when", "each", "this", "value",
};
const char* const Classes[] = {
    "Voice", "Oscillator", "Filter", "Envelope", "Lfo", "ModMatrix", "PresetManager",
    "Editor", "Knob", "Display", "Processor", "Controller", "Parameter", "Resampler",
    "Reverb", "Delay", "Chorus", "Arpeggiator", "Sequencer", "License", "Skin", "Bitmap",
};
const char* const Methods[] = {
    "Process", "SetValue", "GetValue", "Reset", "Init", "SetSampleRate", "Render",
    "Update", "Load", "Save", "OnMouseDown", "OnIdle", "Draw", "Resize", "Notify",
    "Normalize", "Denormalize", "Serialize", "Restore", "NoteOn", "NoteOff",
};

// --- binaries ----------------------------------------------------------------

// Machine code of the shape a compiler emits: prologues, register moves,
// stack and field accesses, calls to earlier functions and imports, short
// branches, scalar SSE and x87, epilogues and int3 padding; now and then an
// earlier snippet again, as inlining and templates produce.
class TCodeWriter {
public:
    // Holds references to the caller's buffer and generator, so both must outlive it and the draws
    // continue the caller's sequence.
    TCodeWriter(TBytes& Out, TRandom& Random, uint32_t ImageBase)
        : FOut(Out), FRandom(Random), FImageBase(ImageBase) {}

    void Emit(size_t Bytes)
    {
        const size_t End = FOut.size() + Bytes;
        // Writes whole functions until the target is reached, then cuts off the excess. The size
        // is exact, though the last function may end in the middle.
        while (FOut.size() < End)
            Function();
        FOut.resize(End);
    }

private:
    // Registers 4 and 5, esp and ebp, are left out. As a base in the memory forms below, 4 would
    // call for an extra SIB byte that is not written, and 5 is the frame pointer.
    uint8_t Reg() { return GeneralRegs[FRandom.Below(6)]; }
    void Byte(uint32_t B) { FOut.push_back(static_cast<uint8_t>(B)); }
    void Dword(uint32_t V)
    {
        for (int I = 0; I < 4; ++I)
            Byte(V >> (8 * I));
    }
    // Gives -4 to -96 in steps of 4, the bytes FC down to A0: aligned locals below the frame
    // pointer.
    uint8_t LocalOffset() { return static_cast<uint8_t>(-4 * int(1 + FRandom.Below(24))); }
    uint8_t FieldOffset() { return static_cast<uint8_t>(4 * FRandom.Below(40)); }
    // With the base 0x10000000 and a span of 0x400000 the result lies between 0x10001000 and
    // 0x10400FFF.
    uint32_t ImageAddress(uint32_t Span) { return FImageBase + 0x1000 + FRandom.Below(Span); }

    void Function()
    {
        // Noted before any byte is written, so a call inside the function may also target the
        // function itself.
        FFunctions.push_back(FOut.size());
        Byte(0x55), Byte(0x8B), Byte(0xEC);          // push ebp; mov ebp, esp
        // sub esp, imm8: room for the locals.
        Byte(0x83), Byte(0xEC), Byte(4 * (1 + FRandom.Below(32)));
        const uint32_t Saved = FRandom.Below(4);
        for (uint32_t I = 0; I < Saved; ++I)
            Byte(0x50 + SavedRegs[I]);               // push ebx / esi / edi
        // One function in eight may have up to 403 instructions, the others up to 63. The inner
        // draw is an argument of the outer one, so their order is fixed.
        const uint32_t Count = 4 + FRandom.Below(FRandom.Below(8) == 0 ? 400 : 60);
        for (uint32_t I = 0; I < Count; ++I)
            Instruction();
        // Pops in reverse order, as a stack requires: with Saved = 2 the pushes are ebx, esi and
        // the pops esi, ebx.
        for (uint32_t I = Saved; I-- > 0;)
            Byte(0x58 + SavedRegs[I]);
        Byte(0x8B), Byte(0xE5), Byte(0x5D);          // mov esp, ebp; pop ebp
        // A third of the functions remove their own arguments with ret imm16, 4 to 16 bytes; the
        // rest use a plain ret.
        if (FRandom.Below(3) == 0)
            Byte(0xC2), Byte(4 * (1 + FRandom.Below(4))), Byte(0);
        else
            Byte(0xC3);
        // int3 up to the next multiple of 16. This aligns to the buffer's own offsets, which works
        // because MakeBinary starts the code on a 4096-byte boundary.
        while (FOut.size() % 16)
            Byte(0xCC);
    }

    void Instruction()
    {
        // Both registers are drawn for every instruction, even where a case ignores them. Separate
        // declarators are evaluated in order, which keeps the byte sequence reproducible.
        const uint8_t R = Reg(), S = Reg();
        // The number of labels on a case is its weight out of 24: loads from the frame come up 3
        // times in 24, register moves once.
        switch (FRandom.Below(24)) {
        case 0: case 1: case 2:  // mov r, [ebp+d8]
            // The ModRM byte has mode 01 (8-bit displacement), the register in bits 3 to 5 and ebp
            // as base. For ebx, number 3, it is 0x45 | 0x18 = 0x5D. The comma operators fix the
            // order of draws and bytes.
            Byte(0x8B), Byte(0x45 | R << 3), Byte(LocalOffset());
            break;
        case 3: case 4:  // mov [ebp+d8], r
            Byte(0x89), Byte(0x45 | R << 3), Byte(LocalOffset());
            break;
        case 5: case 6:  // mov r, [s+d8]
            Byte(0x8B), Byte(0x40 | R << 3 | S), Byte(FieldOffset());
            break;
        case 7:  // mov [s+d8], r
            Byte(0x89), Byte(0x40 | R << 3 | S), Byte(FieldOffset());
            break;
        case 8:  // mov r, s
            Byte(0x8B), Byte(0xC0 | R << 3 | S);
            break;
        case 9:  // mov r, imm32: a small constant or an address in the image
            Byte(0xB8 + R);
            Dword(FRandom.Below(2) ? FRandom.Below(256) : ImageAddress(0x400000));
            break;
        case 10: case 11: {  // call rel32 to an earlier function, mostly a near one
            const size_t N = FFunctions.size();
            // Three times in four the target is among the last 64 functions, otherwise any so far.
            // With N = 100 the near case picks index 36 to 99. The minimum with N keeps the index
            // from going below 0.
            const size_t Target = FFunctions[N - 1 - FRandom.Below(uint32_t(std::min<size_t>(N, FRandom.Below(4) ? 64 : N)))];
            Byte(0xE8);
            // The displacement counts from the end of the instruction, four bytes after the
            // present end of the buffer. A call at 0x1100 to 0x1000 stores 0x1000 - 0x1105 =
            // -0x105, that is FFFFFEFB after the cast.
            Dword(static_cast<uint32_t>(Target - (FOut.size() + 4)));
            break;
        }
        case 12:  // call [import]
            // Draws from 180 four-byte slots, so the same addresses recur throughout the code as
            // calls through an import table do.
            Byte(0xFF), Byte(0x15), Dword(FImageBase + 0x2000 + 4 * FRandom.Below(180));
            break;
        case 13:  // push imm8 / push r / pop r
            if (FRandom.Below(2))
                Byte(0x6A), Byte(FRandom.Below(32));
            else
                Byte((FRandom.Below(2) ? 0x50 : 0x58) + R);
            break;
        case 14:  // cmp r, imm8 / test r, r / xor r, r
            if (FRandom.Below(2))
                Byte(0x83), Byte(0xF8 | R), Byte(FRandom.Below(16));
            else
                Byte(FRandom.Below(2) ? 0x85 : 0x33), Byte(0xC0 | R << 3 | R);
            break;
        case 15: case 16:  // jcc short, now and then near
            if (FRandom.Below(5)) {
                // The displacement runs from -40 to 55. Targets are not matched to instruction
                // starts, as the code is there to be compressed, not run.
                Byte(0x70 + FRandom.Below(16)), Byte(static_cast<uint8_t>(int(FRandom.Below(96)) - 40));
            } else {
                Byte(0x0F), Byte(0x80 + FRandom.Below(16));
                Dword(FRandom.Below(1024));
            }
            break;
        case 17:  // add / sub r, imm8
            Byte(0x83), Byte((FRandom.Below(2) ? 0xC0 : 0xE8) | R), Byte(4 * FRandom.Below(16));
            break;
        case 18:  // lea r, [s+d8]
            Byte(0x8D), Byte(0x40 | R << 3 | S), Byte(FieldOffset());
            break;
        case 19: case 20:  // movss xmm, [s+d8]; mulss / addss xmm, xmm; movss [s+d8], xmm
            Byte(0xF3), Byte(0x0F), Byte(0x10), Byte(0x40 | (R & 7) << 3 | S), Byte(FieldOffset());
            // 0xC0 plus six random bits is the register form with any pair of xmm0 to xmm7.
            Byte(0xF3), Byte(0x0F), Byte(FRandom.Below(2) ? 0x59 : 0x58), Byte(0xC0 | FRandom.Below(64));
            if (FRandom.Below(2))
                Byte(0xF3), Byte(0x0F), Byte(0x11), Byte(0x40 | (S & 7) << 3 | R), Byte(FieldOffset());
            break;
        case 21:  // fld [ebp+d8]; fmul st, st(1); fstp [ebp+d8]
            Byte(0xD9), Byte(0x45), Byte(LocalOffset());
            Byte(0xD8), Byte(0xC9);
            Byte(0xD9), Byte(0x5D), Byte(LocalOffset());
            break;
        case 22:  // shl / shr r, imm8
            Byte(0xC1), Byte((FRandom.Below(2) ? 0xE0 : 0xE8) | R), Byte(1 + FRandom.Below(15));
            break;
        default:  // an earlier snippet again
            Repeat();
            break;
        }
    }

    void Repeat()
    {
        // Keeps Reach - Length below positive: the longest snippet is 171 bytes, and Reach is at
        // least 4096 from here on.
        if (FOut.size() < 4096)
            return;
        // Three times in four 12 to 51 bytes, otherwise 12 to 171.
        const size_t Length = 12 + FRandom.Below(FRandom.Below(4) ? 40 : 160);
        // Mostly stays within 32 KiB, the distance deflate can look back, so that zlib finds the
        // repeat. The other quarter draws from the whole buffer, where a compressor limited to
        // that window may miss it.
        const size_t Reach = FRandom.Below(4) ? std::min<size_t>(FOut.size(), 32768) : FOut.size();
        const size_t From = FOut.size() - Reach + FRandom.Below(uint32_t(Reach - Length));
        // Indexes the vector anew for each byte, because push_back may move the storage. From +
        // Length never passes the old end, so only bytes that existed before the copy are read.
        for (size_t I = 0; I < Length; ++I)
            FOut.push_back(FOut[From + I]);
    }

    // eax, ecx, edx, ebx, esi and edi by their encoding numbers.
    static constexpr uint8_t GeneralRegs[6] = {0, 1, 2, 3, 6, 7};
    static constexpr uint8_t SavedRegs[3] = {3, 6, 7};
    TBytes& FOut;
    TRandom& FRandom;
    uint32_t FImageBase;
    // The start of the buffer stands as a first entry, so the list is never empty when a call
    // picks its target.
    std::vector<size_t> FFunctions{0};
};

void Pad(TBytes& Out, size_t Align)
{
    // Rounds up with zeros: with Align 4096, 4097 becomes 8192 and 8192 stays.
    Out.resize((Out.size() + Align - 1) / Align * Align, 0);
}

// C++ symbol names and messages, as in a binary's read-only data.
void EmitStrings(TBytes& Out, TRandom& Random, size_t Bytes)
{
    const size_t End = Out.size() + Bytes;
    while (Out.size() < End) {
        // One draw per statement: the order of arguments is unspecified.
        const uint32_t Kind = Random.Below(3);
        const std::string Class = Random.Pick(Classes);
        const std::string Method = Random.Pick(Methods);
        std::string S;
        if (Kind == 0) {
            // Builds a decorated member function name, for example ?Process@CVoice@@QAEXM@Z.
            S = "?" + Method + "@C" + Class + (Random.Below(2) ? "@@QAEXM@Z" : "@@QAEXH@Z");
        } else {
            // Kind 1 begins with a prefix such as CVoice::Process:, kind 2 with nothing. Both go
            // on with 2 to 10 words, and the test for an empty string saves kind 2 a leading
            // space.
            S = Kind == 1 ? "C" + Class + "::" + Method + ":" : std::string();
            for (int I = 0, N = 2 + int(Random.Below(9)); I < N; ++I)
                S += std::string(S.empty() ? "" : " ") + Random.Pick(Words);
        }
        Out.insert(Out.end(), S.begin(), S.end());
        Out.push_back(0);
        if (Random.Below(4) == 0)  // a UTF-16 resource string
            for (char C : S)
                Out.push_back(static_cast<uint8_t>(C)), Out.push_back(0);
    }
    // The last string usually overshoots, so it is cut to make the section exactly Bytes long.
    Out.resize(End);
}

// Lookup tables: sines, exponential curves and filter coefficients as floats.
void EmitFloatTables(TBytes& Out, TRandom& Random, size_t Bytes)
{
    const size_t End = Out.size() + Bytes;
    while (Out.size() < End) {
        const int Kind = int(Random.Below(3));
        // Table lengths are 256, 512, 1024 or 2048 entries.
        const int N = 256 << Random.Below(4);
        const double Scale = 0.5 + Random.Unit();
        for (int I = 0; I < N; ++I) {
            const double X = double(I) / N;
            // Kind 0 is one full sine period, kind 1 a falling exponential starting at 1, kind 2
            // noise around 0. Only kind 2 draws per entry, so its values hardly compress.
            const float V = static_cast<float>(
                Kind == 0 ? std::sin(2 * Pi * X) * Scale
                : Kind == 1 ? std::exp(-6 * X * Scale)
                            : (Random.Unit() - 0.5) * Scale);
            uint8_t B[4];
            std::memcpy(B, &V, 4);
            Out.insert(Out.end(), B, B + 4);
        }
    }
    Out.resize(End);
}

// Initialised data: mostly zeros, with pointers (vtables) and small counters.
void EmitData(TBytes& Out, TRandom& Random, size_t Bytes)
{
    const size_t End = Out.size() + Bytes;
    while (Out.size() < End) {
        const uint32_t Kind = Random.Below(8);
        // Of eight words, on average one is an address, one a number below 64 and six are zero.
        // The address range starts 0x1000 above the image base that MakeBinary gives the code
        // writer.
        const uint32_t V = Kind == 0 ? 0x10001000 + 4 * Random.Below(0x100000) : Kind == 1 ? Random.Below(64) : 0;
        for (int I = 0; I < 4; ++I)
            Out.push_back(static_cast<uint8_t>(V >> (8 * I)));
    }
    Out.resize(End);
}

// Base relocations: pages of sorted 12-bit offsets.
void EmitRelocations(TBytes& Out, TRandom& Random, size_t Bytes)
{
    const size_t End = Out.size() + Bytes;
    for (uint32_t Page = 0x1000; Out.size() < End; Page += 0x1000) {
        const uint32_t Count = 40 + Random.Below(120);
        // Eight bytes of block header, page address and block size, then two bytes per entry: 40
        // entries make 88 bytes, 159 make 326.
        const uint32_t BlockSize = 8 + 2 * Count;
        for (uint32_t V : {Page, BlockSize})
            for (int I = 0; I < 4; ++I)
                Out.push_back(static_cast<uint8_t>(V >> (8 * I)));
        uint32_t Offset = 0;
        for (uint32_t I = 0; I < Count; ++I) {
            // Each step is 1 to 48, so the offsets rise until they reach 0xFFF, the last one in a
            // 4 KiB page, and then stay there.
            Offset = std::min<uint32_t>(0xFFF, Offset + 1 + Random.Below(48));
            // The upper four bits hold type 3, a full 32-bit address to adjust. Offset 0x123
            // becomes 0x3123 and is stored as 23 31.
            const uint16_t Entry = static_cast<uint16_t>(0x3000 | Offset);
            Out.push_back(static_cast<uint8_t>(Entry)), Out.push_back(static_cast<uint8_t>(Entry >> 8));
        }
    }
    Out.resize(End);
}

// Already compressed data (PNG skins): does not shrink.
void EmitRandom(TBytes& Out, TRandom& Random, size_t Bytes)
{
    const size_t Start = Out.size();
    Out.resize(Start + Bytes);
    // Fills eight bytes per draw and shortens the last copy: 20 bytes take copies of 8, 8 and 4.
    for (size_t I = Start; I < Out.size(); I += 8) {
        const uint64_t V = Random.Next();
        std::memcpy(&Out[I], &V, std::min<size_t>(8, Out.size() - I));
    }
}

void PutLE(TBytes& Out, uint32_t Value, int Bytes)
{
    // Lowest byte first, whatever the host's byte order: 0x2022 in two bytes is 22 20.
    for (int I = 0; I < Bytes; ++I)
        Out.push_back(static_cast<uint8_t>(Value >> (8 * I)));
}

TBytes MakeBinary(size_t Size, uint64_t Seed)
{
    TRandom Random(Seed);
    TBytes Out = {'M', 'Z', 0x90, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF};
    // The extra page covers overshoot, as the emitters go past their targets before cutting back.
    Out.reserve(Size + 4096);
    // The headers of an x64 DLL at 0x80, which mksetup reads of a plug-in:
    // the machine and the characteristics (executable, large address aware, DLL).
    Out.resize(0x80);
    // The field at 0x3C of the DOS header holds the offset of the PE signature.
    Out[0x3C] = 0x80;
    Out.insert(Out.end(), {'P', 'E', 0, 0});
    PutLE(Out, 0x8664, 2);
    // The zeros skip to the characteristics: 4 bytes of signature plus 18 bytes into the file
    // header make 22. The magic written next then falls at 24, where the optional header begins.
    Out.resize(0x80 + 22);
    PutLE(Out, 0x2022, 2);
    PutLE(Out, 0x20B, 2);  // the optional header's magic: PE32+
    Pad(Out, 4096);
    // The sections take 62, 12, 6, 5 and 10 percent of Size, and relocations fill what the headers
    // and padding leave of the last 5.
    TCodeWriter(Out, Random, 0x10000000).Emit(Size * 62 / 100);
    Pad(Out, 4096);
    EmitStrings(Out, Random, Size * 12 / 100);
    EmitFloatTables(Out, Random, Size * 6 / 100);
    Pad(Out, 4096);
    EmitData(Out, Random, Size * 5 / 100);
    Pad(Out, 4096);
    EmitRandom(Out, Random, Size * 10 / 100);  // the editor's images as resources
    Pad(Out, 4096);
    // Padding may already have passed Size: at 220,000 bytes Out stands at 221,184 here. The
    // unsigned difference wraps, and adding it to Out.size() inside wraps back to 220,000, so no
    // block is written and the final resize there cuts the file to Size.
    EmitRelocations(Out, Random, Size - Out.size());
    Out.resize(Size);
    return Out;
}

// --- presets -----------------------------------------------------------------

const char* const Banks[] = {
    "Ambient", "Arps", "Bass", "Bells", "Brass", "Choirs", "Drums", "FX", "Init", "Keys",
    "Leads", "Mallets", "Organs", "Pads", "Percussion", "Plucks", "Sequences", "Strings",
    "Synth Brass", "Textures",
};
const char* const Adjectives[] = {
    "Warm", "Cold", "Bright", "Dark", "Wide", "Deep", "Glassy", "Dusty", "Soft", "Hard",
    "Analog", "Digital", "Moving", "Frozen", "Hollow", "Fat", "Thin", "Evolving",
};
const char* const Nouns[] = {
    "Sweep", "Drift", "Pulse", "Cloud", "Hit", "Stab", "Swell", "Motion", "Bloom", "Glow",
    "Circuit", "Machine", "Dream", "Storm", "Wave", "Tide", "Echo", "Air",
};
const char* const Modules[] = {
    "Osc1", "Osc2", "Osc3", "Sub", "Noise", "Filter1", "Filter2", "Amp", "Env1", "Env2", "Env3",
    "Lfo1", "Lfo2", "Lfo3", "Chorus", "Delay", "Reverb", "Eq", "Arp", "Drive",
};
const char* const Params[] = {
    "Wave", "Level", "Pitch", "Fine", "Pan", "Cutoff", "Resonance", "Drive", "Attack", "Decay",
    "Sustain", "Release", "Rate", "Depth", "Mix", "Time", "Feedback", "Sync", "Phase", "KeyTrack",
};

// Uses the caller's generator, so each preset depends on all those made before it.
std::string MakePreset(TRandom& Random, const std::string& Name, const char* Bank)
{
    char Line[160];
    std::string Text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    std::snprintf(Line, sizeof Line, "<Preset name=\"%s\" bank=\"%s\" author=\"Factory\" version=\"1.%u\">\n",
                  Name.c_str(), Bank, Random.Below(10));
    Text += Line;
    Text += "  <Description>";
    for (int I = 0, N = 3 + int(Random.Below(14)); I < N; ++I)
        Text += std::string(I ? " " : "") + Random.Pick(Words);
    Text += "</Description>\n  <Parameters>\n";
    // One preset in five may have up to 92 parameters, the others up to 42, which spreads the file
    // sizes.
    const uint32_t Count = 3 + Random.Below(Random.Below(5) == 0 ? 90 : 40);
    for (uint32_t I = 0; I < Count; ++I) {
        // Module, parameter and value are drawn in separate statements, because the order in which
        // function arguments are evaluated is unspecified.
        const char* Module = Random.Pick(Modules);
        const char* Param = Random.Pick(Params);
        // A third of the values are quarter steps from 0 to 1, like switches and defaults; the
        // others have six random decimals, which compress badly.
        const double Value = Random.Below(3) ? Random.Unit() : double(Random.Below(5)) / 4;
        std::snprintf(Line, sizeof Line, "    <Param id=\"%s.%s\" value=\"%.6f\"/>\n", Module, Param, Value);
        Text += Line;
    }
    Text += "  </Parameters>\n  <ModMatrix>\n";
    for (uint32_t I = 0, N = Random.Below(8); I < N; ++I) {
        const char* Source = Random.Pick(Modules);
        const char* Target = Random.Pick(Modules);
        const char* Param = Random.Pick(Params);
        // Maps the draw to the range from -1 up to, but not including, 1.
        const double Amount = Random.Unit() * 2 - 1;
        std::snprintf(Line, sizeof Line, "    <Slot source=\"%s\" target=\"%s.%s\" amount=\"%.3f\"/>\n",
                      Source, Target, Param, Amount);
        Text += Line;
    }
    return Text + "  </ModMatrix>\n</Preset>\n";
}

// --- audio -------------------------------------------------------------------

// A 16-bit stereo WAV at 44.1 kHz: decaying notes with a few partials over a
// noise floor, the texture of recorded samples.
TBytes MakeWav(size_t DataBytes, uint64_t Seed)
{
    constexpr int Rate = 44100;
    TRandom Random(Seed);
    // A frame is two channels of two bytes. DataBytes is rounded down to whole frames, so the file
    // may come out up to 3 bytes shorter than asked for.
    const size_t Frames = DataBytes / 4;
    TBytes Out;
    Out.reserve(44 + Frames * 4);
    Out.insert(Out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 1000 frames give 4036 in a file of 4044.
    PutLE(Out, static_cast<uint32_t>(36 + Frames * 4), 4);
    Out.insert(Out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format chunk: 16 bytes long, PCM, two channels and the sample rate; next come bytes per
    // second, bytes per frame and bits per sample.
    PutLE(Out, 16, 4), PutLE(Out, 1, 2), PutLE(Out, 2, 2), PutLE(Out, Rate, 4);
    PutLE(Out, Rate * 4, 4), PutLE(Out, 4, 2), PutLE(Out, 16, 2);
    Out.insert(Out.end(), {'d', 'a', 't', 'a'});
    PutLE(Out, static_cast<uint32_t>(Frames * 4), 4);

    const double NoiseLevel = 8 + Random.Below(40);
    size_t Frame = 0;
    while (Frame < Frames) {
        // A note lasts between half a second and two and a half; the last is cut to the frames
        // left.
        const size_t NoteFrames = std::min<size_t>(Frames - Frame, Rate / 2 + Random.Below(2 * Rate));
        // Up to 47 semitones above 55 Hz: a draw of 12 doubles it to 110 Hz.
        const double Freq = 55 * std::pow(2.0, Random.Below(48) / 12.0);
        // The factor per sample, chosen so that the envelope falls to 1/e after 0.15 to 1.65
        // seconds.
        const double Decay = std::exp(-1.0 / (Rate * (0.15 + 1.5 * Random.Unit())));
        // Each partial is a rotating phasor, so that no sine is taken per sample.
        double Re[2][3], Im[2][3], StepRe[2][3], StepIm[2][3];
        for (int C = 0; C < 2; ++C)
            for (int P = 0; P < 3; ++P) {
                // The angle per sample of harmonic P + 1. The second channel runs 0.1% higher, so
                // the two channels drift apart and are not copies.
                const double W = 2 * Pi * Freq * (P + 1) * (1 + 0.001 * C) / Rate;
                // The phasor starts straight up, so its imaginary part, the output, begins at full
                // amplitude. The partials have 12000, 6000 and 4000, each halved on a coin toss,
                // so their sum stays within 22000.
                Re[C][P] = 0, Im[C][P] = 12000.0 / (P + 1) / (1 + Random.Below(2));
                StepRe[C][P] = std::cos(W), StepIm[C][P] = std::sin(W);
            }
        double Envelope = 1;
        for (size_t I = 0; I < NoteFrames; ++I, ++Frame) {
            for (int C = 0; C < 2; ++C) {
                double V = 0;
                for (int P = 0; P < 3; ++P) {
                    // One complex multiplication by the step. The new real part waits in R because
                    // the line below still needs the old one.
                    const double R = Re[C][P] * StepRe[C][P] - Im[C][P] * StepIm[C][P];
                    Im[C][P] = Re[C][P] * StepIm[C][P] + Im[C][P] * StepRe[C][P];
                    Re[C][P] = R;
                    V += Im[C][P];
                }
                // Ramps up over 400 samples, about 9 ms, since the partials start at their peak
                // and would otherwise click.
                const double Attack = I < 400 ? I / 400.0 : 1.0;
                // The noise is added after the envelope, so it stays equally loud while the note
                // dies away.
                V = V * Envelope * Attack + (Random.Unit() - 0.5) * NoiseLevel;
                const long S = std::lround(std::max(-32768.0, std::min(32767.0, V)));
                // Passing through the 16-bit types keeps the two's complement pattern: -1 is
                // stored as FF FF.
                PutLE(Out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(S))), 2);
            }
            Envelope *= Decay;
        }
    }
    return Out;
}

// --- product -----------------------------------------------------------------

const char* const SetupIni =
    "; Benchmark product: large binaries, many presets, samples.\n"
    "[Setup]\n"
    "ProductName=Brindle Bench Synth\n"
    "RegistryRoot=Software\\Brindle\\Bench Synth\n"
    "DefaultFolder=Brindle\\Bench Synth %d\n"
    "\n"
    "[Pages]\n"
    "VstPluginFolder=1\n"
    "\n"
    "[Components]\n"
    "Main=$ProgramFolder\n"
    "Vst=$VstPluginFolder\n"
    "VstX=$Vst3PluginFolder\n";

// Divisor: 1 for the benchmark product, 100 for the tiny one.
void MakeProduct(const fs::path& Root, int Divisor, TTotals& Totals)
{
    // Written as it stands: the %d in DefaultFolder goes into the file and is not formatted here.
    WriteText(Root / "Setup.ini", SetupIni, Totals);
    WriteText(Root / "Setup.lic",
              "BRINDLE BENCH SYNTH - LICENCE AGREEMENT\n\nA product generated for benchmarks.\n", Totals);

    const struct {
        const char* Path;
        size_t Size;
    } Binaries[] = {
        {"Main/Bench Synth Engine.dll", 22'000'000 / static_cast<size_t>(Divisor)},
        {"Vst/Bench Synth.dll", 26'000'000 / static_cast<size_t>(Divisor)},
        {"VstX/Bench Synth.vst3", 28'000'000 / static_cast<size_t>(Divisor)},
    };
    // Each binary gets its own seed, so the three differ from one another yet come out the same on
    // each run.
    uint64_t Seed = 1;
    for (const auto& B : Binaries) {
        const TBytes Data = MakeBinary(B.Size, Seed++);
        WriteFile(Root / B.Path, Data.data(), Data.size(), Totals);
    }

    // One generator serves presets, skins and manual in turn, so a further draw in one changes all
    // that follow.
    TRandom Random(42);
    // 20 banks of 100 presets make the 2,000 files. With Divisor 100 the quotient would be 1, and
    // the minimum of 2 gives 40.
    for (const char* Bank : Banks)
        for (int I = 1; I <= std::max(100 / Divisor, 2); ++I) {
            const char* Adjective = Random.Pick(Adjectives);
            const char* Noun = Random.Pick(Nouns);
            char Name[96];
            // The number keeps names unique within a bank, as the same adjective and noun can be
            // drawn twice.
            std::snprintf(Name, sizeof Name, "%s %s %03d", Adjective, Noun, I);
            WriteText(Root / "Main/Presets" / Bank / (std::string(Name) + ".xml"),
                      MakePreset(Random, Name, Bank), Totals);
        }

    for (int I = 1; I <= 3; ++I) {
        // Only the PNG signature is genuine; random bytes stand in for the compressed image.
        TBytes Skin = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EmitRandom(Skin, Random, (1'200'000 + Random.Below(600'000)) / Divisor);
        WriteFile(Root / "Main/Skins" / ("Skin " + std::to_string(I) + ".png"), Skin.data(), Skin.size(),
                  Totals);
    }

    std::string Manual = "<html><body>\n";
    // The limit is 1,200,000 bytes, or 12,000 for the tiny product; the last paragraph may run
    // over it. The samples are sized afterwards and absorb the difference.
    while (Manual.size() < 1'200'000u / Divisor) {
        Manual += "<p>";
        for (int I = 0, N = 20 + int(Random.Below(60)); I < N; ++I)
            Manual += std::string(I ? " " : "") + Random.Pick(Words);
        Manual += ".</p>\n";
    }
    WriteText(Root / "Main/Docs/Manual.html", Manual + "</body></html>\n", Totals);
    WriteText(Root / "Main/Readme.txt", "Brindle Bench Synth\r\n\r\nSee Docs\\Manual.html.\r\n", Totals);

    // Samples fill the product up to 150 MB, in pairs of lengths that differ
    // by up to 80% and add up to two average ones.
    const int64_t Target = 150'000'000 / Divisor, Samples = 16;
    // The average data size of a sample, less the 44 bytes of header that MakeWav adds to each.
    // This has to follow all other files, because it divides what they left of Target.
    const int64_t PerSample = (Target - Totals.Bytes) / Samples - 44;
    for (int I = 1; I <= Samples; ++I) {
        // Pair 1 gets 5%, pair 8 gets 40%. With an average of 4,000,000, samples 3 and 4 form pair
        // 2 with a spread of 400,000 and get 4,400,000 and 3,600,000.
        const int64_t Spread = PerSample * 5 * ((I + 1) / 2) / 100;
        // The last sample takes what is really left, which makes up for the remainders of the
        // divisions and of whole frames before it. The product ends at most 3 bytes short of
        // Target.
        const int64_t Size = I == Samples ? Target - Totals.Bytes - 44 : PerSample + (I % 2 ? Spread : -Spread);
        const TBytes Wav = MakeWav(static_cast<size_t>(Size), 1000 + I);
        char Name[64];
        std::snprintf(Name, sizeof Name, "Main/Samples/Sample %02d.wav", I);
        WriteFile(Root / Name, Wav.data(), Wav.size(), Totals);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool Tiny = argc == 3 && std::strcmp(argv[1], "--tiny") == 0;
    if (argc != 2 && !Tiny) {
        std::fprintf(stderr, "usage: make_bench_product [--tiny] OUT_DIR\n");
        return 2;
    }
    try {
        // The directory is the last argument with or without --tiny.
        const fs::path Root = argv[argc - 1];
        // Files from an earlier product would mix with the new ones and be missing from the
        // totals.
        if (fs::exists(Root) && !fs::is_empty(Root))
            throw std::runtime_error(Root.string() + " exists and is not empty");
        TTotals Totals;
        MakeProduct(Root, Tiny ? 100 : 1, Totals);
        std::printf("%s: %lld files, %lld bytes\n", Root.c_str(), static_cast<long long>(Totals.Files),
                    static_cast<long long>(Totals.Bytes));
        return 0;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "make_bench_product: %s\n", E.what());
        return 1;
    }
}
