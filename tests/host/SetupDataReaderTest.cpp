/*
 * Tests the reader of the setup data: header, checksum, version record, entry tree and the
 * inflating of single files. TPayloadBuilder turns a tree of nodes into the bytes of a payload,
 * and a test damages either those bytes or a node's recorded fields before building.
 * OpenAndValidate then reads the parts in their stored order from one stream, and MessageOf
 * reduces the outcome to a text to compare. Damaged bytes are to fail at the checksum, while a
 * badly built tree has to get as far as the entry checks.
 */
#include "PayloadBuilder.h"
#include "common/Exceptions.h"
#include "common/ProgramVersion.h"
#include "common/Stream.h"
#include "data/SetupDataReader.h"

#include <gtest/gtest.h>

using namespace SetupData;

namespace {

// Holds five files and two folders, one inside the other, and an empty file as the edge case.
TPayloadBuilder SampleProduct()
{
    TPayloadBuilder B;
    B.Root = {
        TPayloadNode::File("Setup.ini", "[Setup]\r\nProductName=Echo\r\n"),
        TPayloadNode::Folder("Main", {TPayloadNode::File("Readme.txt", std::string(100, 'r')),
                                      TPayloadNode::File("Help.chm", std::string(250, 'h')),
                                      TPayloadNode::Folder("Docs", {TPayloadNode::File(
                                                                       "Manual.pdf",
                                                                       std::string(50, 'm'))})}),
        TPayloadNode::File("Empty.txt", ""),
    };
    return B;
}

// The reader's whole opening sequence: header, version record, entry tree.
int64_t OpenAndValidate(const std::vector<uint8_t>& Bytes, TProgramVersion* Version = nullptr)
{
    TMemoryStream S(Bytes);
    // Everything after this relies on the stream position that the step before left, so the order
    // is fixed.
    const THeader H = ReadHeader(S);
    TProgramVersion V;
    V.LoadFromStream(S);
    if (Version)
        *Version = V;
    // H.Length does not include the header itself, so the end of the entries is the header's size
    // plus that length.
    return ValidateEntryTree(S, HeaderSize + H.Length);
}

// Returns "accepted" when nothing is thrown, so one comparison covers both outcomes.
std::string MessageOf(const std::vector<uint8_t>& Bytes)
{
    try {
        OpenAndValidate(Bytes);
    } catch (const Exception& E) {
        return E.Message;
    }
    return "accepted";
}

TEST(SetupDataReader, ReadsAValidPayload)
{
    TProgramVersion V;
    // The result counts files at every depth but not the folders: Setup.ini, Readme.txt, Help.chm,
    // Manual.pdf and Empty.txt make 5.
    EXPECT_EQ(OpenAndValidate(SampleProduct().Build(), &V), 5);
    EXPECT_EQ(V.AsString(), "2.01");
}

TEST(SetupDataReader, FindsRootEntriesByNameAndKind)
{
    const std::vector<uint8_t> Bytes = SampleProduct().Build();
    TMemoryStream S(Bytes);
    const THeader H = ReadHeader(S);
    // The root entries begin behind the version record, which this test skips by offset instead of
    // reading it.
    const int64_t Entries = HeaderSize + VersionRecordSize, End = HeaderSize + H.Length;
    TEntryHeader E;
    EXPECT_TRUE(FindRootEntry(S, Entries, End, "setup.INI", false, E));
    // The search ignores case, but the entry found keeps the spelling stored in the payload.
    EXPECT_EQ(EntryName(E), "Setup.ini");
    EXPECT_TRUE(FindRootEntry(S, Entries, End, "MAIN", true, E));
    EXPECT_FALSE(FindRootEntry(S, Entries, End, "Main", false, E));       // only a folder
    EXPECT_FALSE(FindRootEntry(S, Entries, End, "Setup.ini", true, E));   // only a file
    EXPECT_FALSE(FindRootEntry(S, Entries, End, "Readme.txt", false, E)); // not at the root
    // Looked up again because InflateEntry takes no position: it reads from where a successful
    // search leaves the stream, and the failed searches above have moved it.
    ASSERT_TRUE(FindRootEntry(S, Entries, End, "setup.ini", false, E));
    std::string Content;
    InflateEntry(S, E.DataLength, E.Size, [&](const uint8_t* D, size_t N) {
        Content.append(reinterpret_cast<const char*>(D), N);
    });
    EXPECT_EQ(Content, "[Setup]\r\nProductName=Echo\r\n");
    // The inflating above used up the entry's data, so the stream must be brought back to its
    // start.
    ASSERT_TRUE(FindRootEntry(S, Entries, End, "Setup.ini", false, E));
    const std::vector<uint8_t> Loaded = InflateEntryToMemory(S, E);
    EXPECT_EQ(std::string(Loaded.begin(), Loaded.end()), Content);
}

TEST(SetupDataReader, EverySingleByteChangeInTheChecksummedRangeIsCaught)
{
    const std::vector<uint8_t> Good = SampleProduct().Build();
    for (size_t I = HeaderSize; I < Good.size(); ++I) {
        // Adding 0x80 flips just the top bit; adding 1 always changes the lowest bit and may
        // carry, so that 0xFF wraps to 0.
        for (uint8_t Delta : {uint8_t(1), uint8_t(0x80)}) {
            std::vector<uint8_t> Bad = Good;
            Bad[I] = uint8_t(Bad[I] + Delta);
            // The exact message matters: damage must be reported by the checksum, before a changed
            // length or name is acted on.
            ASSERT_EQ(MessageOf(Bad), CorruptedMessage) << "byte " << I;
        }
    }
}

TEST(SetupDataReader, DateAndFileCountAreOutsideTheChecksum)
{
    std::vector<uint8_t> Bytes = SampleProduct().Build();
    // An XOR with a nonzero value changes each of these twelve bytes. The payload is still
    // accepted, so the header's file count is not held against the tree.
    for (size_t I = 16; I < 28; ++I)
        Bytes[I] ^= 0x5A;
    EXPECT_EQ(MessageOf(Bytes), "accepted");
}

TEST(SetupDataReader, TruncationAtAnyLengthFailsCleanly)
{
    const std::vector<uint8_t> Good = SampleProduct().Build();
    for (size_t Len = 0; Len < Good.size(); ++Len) {
        const std::vector<uint8_t> Cut(Good.begin(), Good.begin() + Len);
        const std::string Message = MessageOf(Cut);
        // Inside the header the read itself fails; from HeaderSize on the header is whole and the
        // missing data is reported as corruption. An empty stream is the case Len 0.
        if (Len < HeaderSize)
            EXPECT_EQ(Message.rfind("Stream read error", 0), 0u) << Len << ": " << Message;
        else
            EXPECT_EQ(Message, CorruptedMessage) << Len;
    }
}

TEST(SetupDataReader, WrongSignature)
{
    std::vector<uint8_t> Bytes = SampleProduct().Build();
    // The signature is reported with its own message, although the rest of the payload is intact.
    Bytes[7] = '4';
    EXPECT_EQ(MessageOf(Bytes), "Invalid setup data signature");
}

TEST(SetupDataReader, HostileEntriesAreRefused)
{
    // Puts the node into a folder, so the checks have to reach below the root. The bad node is
    // there before Build runs, so what refuses it is the entry check and not the checksum.
    auto WithFile = [](TPayloadNode Node) {
        TPayloadBuilder B;
        B.Root = {TPayloadNode::Folder("Main", {std::move(Node)})};
        return B.Build();
    };
    auto Named = [](const std::string& Name) { return TPayloadNode::File(Name, "x"); };
    const std::string NameError = "is not a plain file name";
    // Device names count with an extension or blanks behind them, as in "com1.txt" and "Aux .dll".
    // The NUL case gives its length, or the string would end at "a". The byte B9 is a superscript
    // one in Windows-1252, which Windows takes as a port digit.
    struct {
        const char* What;
        TPayloadNode Node;
        std::string Expect;
    } Cases[] = {
        {"dot-dot", Named(".."), NameError},
        {"dot", Named("."), NameError},
        {"backslash", Named("..\\evil.dll"), NameError},
        {"slash", Named("a/b"), NameError},
        {"drive", Named("C:evil"), NameError},
        {"control", Named("a\tb"), NameError},
        {"NUL", Named(std::string("a\0b", 3)), NameError},
        {"folder named ..", TPayloadNode::Folder("..", {Named("x")}), NameError},
        {"trailing dot", Named("Readme."), NameError},
        {"trailing blank", TPayloadNode::Folder("Docs ", {Named("x")}), NameError},
        {"wildcard", Named("*.dll"), NameError},
        {"question mark", Named("a?b"), NameError},
        {"pipe", Named("a|b"), NameError},
        {"quote", Named("a\"b"), NameError},
        {"angle bracket", Named("a<b>"), NameError},
        {"device", Named("NUL"), NameError},
        {"device with extension", Named("com1.txt"), NameError},
        {"device with blanks", Named("Aux .dll"), NameError},
        {"device in superscript", Named("LPT\xB9"), NameError},
        {"console device", TPayloadNode::Folder("CONOUT$", {Named("x")}), NameError},
    };
    for (auto& C : Cases)
        EXPECT_NE(MessageOf(WithFile(C.Node)).find(C.Expect), std::string::npos) << C.What;

    TPayloadNode LongName = Named("x");
    // Changes the recorded length only; the name "x" by itself would pass.
    LongName.NameLength = 64;
    EXPECT_NE(MessageOf(WithFile(LongName)).find(NameError), std::string::npos);

    const std::string LengthError = "has an impossible length";
    TPayloadNode NegativeLength = Named("a");
    // Overrides what is recorded and leaves the data as it is, so each node is wrong in one field.
    NegativeLength.DataLength = -5;
    TPayloadNode NegativeSize = Named("a");
    NegativeSize.Size = -2;
    TPayloadNode BeyondEnd = Named("a");
    BeyondEnd.DataLength = 1 << 20;
    // More than any zlib stream of its length can inflate to: refused before
    // a loader trusts it for a buffer.
    TPayloadNode Inflated = Named("a");
    Inflated.Size = 0x7FFFFFFF;
    for (auto* N : {&NegativeLength, &NegativeSize, &BeyondEnd, &Inflated})
        EXPECT_NE(MessageOf(WithFile(*N)).find(LengthError), std::string::npos);

    // A folder whose length does not end where its entries end.
    TPayloadNode Liar = TPayloadNode::Folder("Sub", {Named("a")});
    // Claims room for one entry header, but the entry inside also has data. Which check notices
    // first is left open, hence no particular message.
    Liar.DataLength = EntryHeaderSize;
    EXPECT_NE(MessageOf(WithFile(Liar)), "accepted");
}

TEST(SetupDataReader, NamesLikeDevicesButNoneAreAccepted)
{
    // Near misses of the refused names: a device name with more letters, port numbers outside 1 to
    // 9, and a dot at the start instead of the end. Bytes above 0x7F are allowed.
    for (const std::string Name : {"Brindle Echo (Mono).dll", "Console.txt", "COM10", "LPT0", "Auxiliary",
                                   "Null.dll", ".profile", "a.b.c", "Caf\xE9 \xA9 2.txt"})
        EXPECT_TRUE(IsSafeEntryName(Name.data(), Name.size())) << Name;
}

TEST(SetupDataReader, NestingBeyondAnyRealPathIsRefused)
{
    auto Nested = [](int Depth) {
        TPayloadNode N = TPayloadNode::File("f", "x");
        // Each pass wraps what was built so far in one more folder, so Depth counts the folders
        // above the file.
        for (int I = 0; I < Depth; ++I)
            N = TPayloadNode::Folder("d", {N});
        TPayloadBuilder B;
        B.Root = {N};
        return B.Build();
    };
    // The limit itself is still allowed; one more is refused.
    EXPECT_EQ(MessageOf(Nested(MaxFolderDepth)), "accepted");
    EXPECT_EQ(MessageOf(Nested(MaxFolderDepth + 1)),
              "Invalid setup data: folders are nested too deeply");
}

TEST(SetupDataReader, StreamsMustInflateToExactlyTheirSize)
{
    // Handed on in pieces (mksetup) and kept in memory (Setup): the same bytes or error.
    auto Inflate = [](const std::string& Stream, int32_t Size) -> std::string {
        // Runs one of the two ways of inflating and returns the data or, after "error: ", the
        // message.
        auto Outcome = [&](bool InMemory) -> std::string {
            TMemoryStream S(std::vector<uint8_t>(Stream.begin(), Stream.end()));
            const int32_t Length = static_cast<int32_t>(Stream.size());
            std::string Out;
            try {
                if (InMemory) {
                    // The two lengths are what this test gives the in-memory loader; the other
                    // fields stay zero.
                    TEntryHeader E{};
                    E.DataLength = Length;
                    E.Size = Size;
                    const std::vector<uint8_t> Kept = InflateEntryToMemory(S, E);
                    Out.assign(Kept.begin(), Kept.end());
                } else {
                    InflateEntry(S, Length, Size,
                                 [&](const uint8_t* D, size_t N) { Out.append((const char*)D, N); });
                }
            } catch (const EDecompressionError& E) {
                return "error: " + E.Message;
            }
            return Out;
        };
        const std::string HandedOn = Outcome(false);
        // Compared on each call, so the expectations below hold for both ways.
        EXPECT_EQ(Outcome(true), HandedOn);
        return HandedOn;
    };
    const std::string Data(300000, 'q');
    const std::string Z = Compress(Data);
    EXPECT_EQ(Inflate(Z, 300000), Data);
    // Empty stored blocks, more than one read of input, before the data:
    // room given while nothing can be inflated into it yet.
    std::string EmptyBlocks;
    // Each five bytes are a stored block that is not the last: a zero type byte, length 0 and its
    // complement FFFF. 14000 of them make 70000 bytes of input without any output.
    for (int I = 0; I < 14000; ++I)
        EmptyBlocks.append("\0\0\0\xFF\xFF", 5);
    // The first two bytes are the zlib header, so the blocks go in right behind it. They add no
    // output, and the checksum at the end of the stream stays right.
    EXPECT_EQ(Inflate(Z.substr(0, 2) + EmptyBlocks + Z.substr(2), 300000), Data);
    // One byte off in either direction is enough to be refused, each with its own message.
    EXPECT_NE(Inflate(Z, 299999).find("longer than its recorded size"), std::string::npos);
    EXPECT_NE(Inflate(Z, 300001).find("shorter than its recorded size"), std::string::npos);
    EXPECT_NE(Inflate(Z.substr(0, Z.size() / 2), 300000).find("ends before"), std::string::npos);
    EXPECT_NE(Inflate("garbage!", 5).find("error: Invalid compressed data"), std::string::npos);
    EXPECT_EQ(Inflate(Compress(""), 0), "");
    EXPECT_EQ(Inflate(Z, -1), "error: Invalid compressed data: the stream is empty");
    // An empty file may be stored with no stream at all, as well as with the compressed empty
    // stream above; a size of 3 without a stream is an error.
    EXPECT_EQ(Inflate("", 0), "");
    EXPECT_NE(Inflate("", 3).find("error"), std::string::npos);
}

}  // namespace
