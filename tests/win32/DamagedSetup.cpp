// Packs a small product behind a program file, with setup data that no honest
// packer writes: entry names that leave the destination, nesting, sizes and
// lengths that do not fit. The checksum always matches, so that the checks of
// the program under test are what a case meets.
// Usage: damaged_setup STUB LIST
// LIST has one line CASE|NAME|OUT per program to write (one process for all:
// Wine starts are slow).
//   CASE: sound | name (a file NAME in Main) | folder-name (a folder NAME in
//   Main holding Escaped.txt) | deep | huge-size | short-stream | bad-stream |
//   file-beyond-level | folder-beyond-level | huge-length | negative-length |
//   long-name
// Main always holds Readme.txt ("new readme") first; the Setup.ini installs
// Main into the destination.
#include "PayloadBuilder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using TNodes = std::vector<TPayloadNode>;

TPayloadNode WithSize(TPayloadNode N, int32_t Size)
{
    N.Size = Size;
    return N;
}

TPayloadNode WithDataLength(TPayloadNode N, int32_t DataLength)
{
    N.DataLength = DataLength;
    return N;
}

TPayloadNode Nested(int Depth)
{
    TPayloadNode N = TPayloadNode::File("Bottom.txt", "deep");
    for (int I = 0; I < Depth; ++I)
        N = TPayloadNode::Folder("d", {N});
    return N;
}

struct TCase {
    const char* Name;
    std::function<TNodes(const std::string&)> Entries;  // after Readme.txt
};

const TCase Cases[] = {
    {"sound", [](const std::string&) { return TNodes{TPayloadNode::File("Data.bin", "new data")}; }},
    {"name", [](const std::string& Name) { return TNodes{TPayloadNode::File(Name, "escaped")}; }},
    {"folder-name",
     [](const std::string& Name) {
         return TNodes{TPayloadNode::Folder(Name, {TPayloadNode::File("Escaped.txt", "escaped")})};
     }},
    {"deep", [](const std::string&) { return TNodes{Nested(200)}; }},
    {"huge-size",  // 4 TiB in all, beyond any disk and beyond 32 bits
     [](const std::string&) {
         TNodes Files;
         for (int I = 0; I < 2048; ++I)
             Files.push_back(WithSize(TPayloadNode::File("Big" + std::to_string(I) + ".bin", "x"), INT32_MAX));
         return Files;
     }},
    {"short-stream",
     [](const std::string&) { return TNodes{WithSize(TPayloadNode::File("Data.bin", "short"), 20)}; }},
    {"bad-stream",
     [](const std::string&) {
         TPayloadNode N = TPayloadNode::File("Data.bin", "new data");
         N.RawData = std::string("\x78\xda\xff\xff\xff\xff\x00\x00garbage", 15);
         return TNodes{N};
     }},
    {"file-beyond-level",
     [](const std::string&) { return TNodes{WithDataLength(TPayloadNode::File("Data.bin", "x"), 1 << 20)}; }},
    {"folder-beyond-level",
     [](const std::string&) {
         return TNodes{WithDataLength(TPayloadNode::Folder("Sub", {TPayloadNode::File("A.txt", "a")}), 1 << 20)};
     }},
    {"huge-length",  // just below 2 GiB: where a 32-bit sum of offset and length wraps
     [](const std::string&) { return TNodes{WithDataLength(TPayloadNode::File("Data.bin", "x"), INT32_MAX)}; }},
    {"negative-length",
     [](const std::string&) { return TNodes{WithDataLength(TPayloadNode::File("Data.bin", "x"), -5)}; }},
    {"long-name",
     [](const std::string&) {
         TPayloadNode N = TPayloadNode::File(std::string(63, 'n'), "x");
         N.NameLength = 200;
         return TNodes{N};
     }},
};

bool ReadWholeFile(const char* Path, std::vector<uint8_t>& Bytes)
{
    std::ifstream In(Path, std::ios::binary);
    if (!In)
        return false;
    Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    return true;
}

// Writes STUB followed by the setup data of one case into OutName.
bool WriteSetup(const std::vector<uint8_t>& Stub, const TCase& Case, const std::string& Name,
                const std::string& OutName)
{
    TNodes Main{TPayloadNode::File("Readme.txt", "new readme")};
    for (TPayloadNode& N : Case.Entries(Name))
        Main.push_back(std::move(N));
    TPayloadBuilder Builder;
    Builder.Root = {
        TPayloadNode::File("Setup.ini",
                           "[Setup]\r\nProductName=Brindle Faults\r\nRegistryRoot=Software\\Brindle "
                           "Faults\\Echo\r\nDefaultFolder=Echo\r\n[Components]\r\nMain=$ProgramFolder\r\n"),
        TPayloadNode::File("Setup.lic", "Licence\r\n"),
        TPayloadNode::Folder("Main", Main),
    };
    const std::vector<uint8_t> Payload = Builder.Build();
    std::vector<uint8_t> Program = Stub;
    const int32_t Offset = static_cast<int32_t>(Program.size());
    std::memcpy(&Program[48], &Offset, 4);
    std::memset(&Program[52], 0, 4);
    Program.insert(Program.end(), Payload.begin(), Payload.end());
    std::ofstream Out(OutName, std::ios::binary);
    Out.write(reinterpret_cast<const char*>(Program.data()), static_cast<std::streamsize>(Program.size()));
    Out.close();
    return static_cast<bool>(Out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: damaged_setup STUB LIST\n");
        return 2;
    }
    std::vector<uint8_t> Stub;
    if (!ReadWholeFile(argv[1], Stub) || Stub.size() < 64) {
        std::fprintf(stderr, "damaged_setup: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ifstream List(argv[2]);
    if (!List) {
        std::fprintf(stderr, "damaged_setup: cannot read %s\n", argv[2]);
        return 1;
    }
    std::string Line;
    while (std::getline(List, Line)) {
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        const size_t First = Line.find('|'), Second = Line.find('|', First + 1);
        if (Line.empty() || Second == std::string::npos) {
            std::fprintf(stderr, "damaged_setup: not CASE|NAME|OUT: %s\n", Line.c_str());
            return 2;
        }
        const std::string CaseName = Line.substr(0, First);
        const TCase* Chosen = nullptr;
        for (const TCase& C : Cases)
            if (CaseName == C.Name)
                Chosen = &C;
        if (!Chosen) {
            std::fprintf(stderr, "damaged_setup: unknown case %s\n", CaseName.c_str());
            return 2;
        }
        const std::string OutName = Line.substr(Second + 1);
        if (!WriteSetup(Stub, *Chosen, Line.substr(First + 1, Second - First - 1), OutName)) {
            std::fprintf(stderr, "damaged_setup: cannot write %s\n", OutName.c_str());
            return 1;
        }
    }
    return 0;
}
