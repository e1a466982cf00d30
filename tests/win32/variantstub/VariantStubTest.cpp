// VariantStub.dll as a VST 2 host meets it: copies of it lie beside a main
// plug-in, and the host loads each copy, looks up its entry and calls it with
// its callback. Each test works in a folder of its own, so that every copy and
// every main DLL is a module of its own in this process.
#include "MainPluginReport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The DLLs under test, from the command line.
std::string StubDll, MainPluginDll, NoEntryPluginDll;

// The host's callback: the stub must hand exactly this on.
void HostCallback() {}

std::string WindowsPath(const std::string& Path)
{
    std::string Result = Path[0] == '/' ? "Z:" + Path : Path;
    for (char& C : Result)
        if (C == '/')
            C = '\\';
    return Result;
}

std::string ExeFolder()
{
    char Buffer[MAX_PATH];
    const std::string Exe(Buffer, GetModuleFileNameA(nullptr, Buffer, MAX_PATH));
    return Exe.substr(0, Exe.rfind('\\') + 1);
}

// Path (ASCII) in the form that passes the MAX_PATH limit of the wide calls.
std::wstring LongPath(const std::string& Path)
{
    return L"\\\\?\\" + std::wstring(Path.begin(), Path.end());
}

// Path: a folder in long form, with a trailing backslash.
void RemoveTree(const std::wstring& Path)
{
    WIN32_FIND_DATAW Data;
    const HANDLE Find = FindFirstFileW((Path + L"*").c_str(), &Data);
    if (Find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring Name = Data.cFileName;
            if (Name == L"." || Name == L"..")
                continue;
            if (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(Path + Name + L"\\");
            else
                DeleteFileW((Path + Name).c_str());
        } while (FindNextFileW(Find, &Data));
        FindClose(Find);
    }
    RemoveDirectoryW(Path.c_str());
}

// A fresh folder for the running test, with a trailing backslash.
std::string CaseFolder(const std::string& Suffix = "")
{
    const std::string Root = ExeFolder() + "variantstub-work\\";
    const std::string Folder =
        Root + testing::UnitTest::GetInstance()->current_test_info()->name() + Suffix + "\\";
    RemoveTree(LongPath(Folder));
    CreateDirectoryA(Root.c_str(), nullptr);
    EXPECT_TRUE(CreateDirectoryA(Folder.c_str(), nullptr)) << Folder;
    return Folder;
}

void CopyTo(const std::string& From, const std::string& To)
{
    ASSERT_TRUE(CopyFileA(From.c_str(), To.c_str(), FALSE)) << To << ": error " << GetLastError();
}

// Unloads the module loaded from Path and tells how many LoadLibrary calls
// held it. Afterwards no stub that forwards to it may be called again.
int DrainReferences(const std::string& Path)
{
    int Count = 0;
    while (const HMODULE Module = GetModuleHandleA(Path.c_str())) {
        if (!FreeLibrary(Module))
            break;
        ++Count;
    }
    return Count;
}

// One copy of the stub, loaded by the host.
class TStubCopy {
public:
    explicit TStubCopy(const std::string& Path) : Module(LoadLibraryA(Path.c_str()))
    {
        EXPECT_TRUE(Module) << Path << ": error " << GetLastError();
    }
    // As hosts that know long paths load it.
    explicit TStubCopy(const std::wstring& Path) : Module(LoadLibraryW(Path.c_str()))
    {
        EXPECT_TRUE(Module) << "error " << GetLastError();
    }
    ~TStubCopy()
    {
        if (Module)
            FreeLibrary(Module);
    }
    TStubCopy(const TStubCopy&) = delete;
    TStubCopy& operator=(const TStubCopy&) = delete;

    TPluginEntry Entry(const char* Name) const
    {
        return Module ? reinterpret_cast<TPluginEntry>(reinterpret_cast<void (*)()>(GetProcAddress(Module, Name)))
                      : nullptr;
    }
    // The host's first step: VSTPluginMain, or main in older hosts.
    void* Call(const char* EntryName = "VSTPluginMain") const
    {
        const TPluginEntry E = Entry(EntryName);
        EXPECT_TRUE(E) << EntryName;
        return E ? E(HostCallback) : nullptr;
    }

private:
    HMODULE Module;
};

const TMainPluginReport* Report(void* Effect)
{
    return static_cast<const TMainPluginReport*>(Effect);
}

TEST(VariantStub, TagsGiveFlagsAndCopiesShareTheirMainDll)
{
    const std::string Folder = CaseFolder();
    struct TCase {
        const char* Name;
        const char* Main;
        uint32_t Flags;
    };
    const TCase Cases[] = {
        {"Plugin (Mono).dll", "Plugin.dll", 1},
        {"Plugin (SC).dll", "Plugin.dll", 2},
        {"Plugin (Mono SC).dll", "Plugin.dll", 3},
        {"Plugin (SC Mono).dll", "Plugin.dll", 3},
        {"Plugin (Stereo).dll", "Plugin.dll", 0},
        {"Plugin  (Mono)  .dll", "Plugin.dll", 1},
        {"Plugin(SC).dll", "Plugin.dll", 2},
        // To Windows the same name as "Plugin (Mono).dll", so beside a main
        // DLL of its own.
        {"Other (mono).dll", "Other.dll", 0},
    };
    CopyTo(MainPluginDll, Folder + "Plugin.dll");
    CopyTo(MainPluginDll, Folder + "Other.dll");

    std::vector<std::unique_ptr<TStubCopy>> Copies;
    std::map<std::string, int> Loads;
    for (const TCase& C : Cases) {
        CopyTo(StubDll, Folder + C.Name);
        Copies.push_back(std::make_unique<TStubCopy>(Folder + C.Name));
        const TMainPluginReport* R = Report(Copies.back()->Call());
        ASSERT_TRUE(R) << C.Name;
        EXPECT_EQ(R->Module, GetModuleHandleA((Folder + C.Main).c_str())) << C.Name;
        EXPECT_EQ(R->VariantFlags, C.Flags) << C.Name;
        EXPECT_EQ(R->HostCallback, &HostCallback) << C.Name;
        ++Loads[C.Main];
    }
    // Each copy loaded its main DLL exactly once.
    for (const auto& [Main, Count] : Loads)
        EXPECT_EQ(DrainReferences(Folder + Main), Count) << Main;
}

TEST(VariantStub, MainIsTheSameEntryAsVSTPluginMain)
{
    const std::string Folder = CaseFolder();
    CopyTo(MainPluginDll, Folder + "Plugin.dll");
    CopyTo(StubDll, Folder + "Plugin (SC).dll");
    const TStubCopy Stub(Folder + "Plugin (SC).dll");

    EXPECT_EQ(Stub.Entry("main"), Stub.Entry("VSTPluginMain"));
    EXPECT_EQ(Stub.Entry(MAKEINTRESOURCEA(1)), Stub.Entry("VSTPluginMain"));
    EXPECT_EQ(Stub.Entry(MAKEINTRESOURCEA(2)), Stub.Entry("main"));

    // main makes the first call, and with it the initialisation.
    const TMainPluginReport* R = Report(Stub.Call("main"));
    ASSERT_TRUE(R);
    EXPECT_EQ(R->VariantFlags, 2u);
    EXPECT_EQ(R->HostCallback, &HostCallback);
    EXPECT_EQ(Stub.Call("VSTPluginMain"), R);
    EXPECT_EQ(Stub.Call("main"), R);
    EXPECT_EQ(R->Calls, 3);
    EXPECT_EQ(DrainReferences(Folder + "Plugin.dll"), 1);
}

TEST(VariantStub, NameWithoutTagGivesNoPlugin)
{
    const std::string Folder = CaseFolder();
    CopyTo(MainPluginDll, Folder + "Plugin.dll");
    CopyTo(StubDll, Folder + "Plugin Mono.dll");
    const TStubCopy Stub(Folder + "Plugin Mono.dll");
    for (const char* Entry : {"VSTPluginMain", "main", "VSTPluginMain"})
        EXPECT_EQ(Stub.Call(Entry), nullptr) << Entry;
    EXPECT_EQ(GetModuleHandleA((Folder + "Plugin.dll").c_str()), nullptr);
}

// The first call settles it: a main DLL that turns up later, or gains the
// entry later, is never looked at.
TEST(VariantStub, FailedFirstCallIsNotRetried)
{
    for (const bool WithoutEntry : {false, true}) {
        SCOPED_TRACE(WithoutEntry ? "main DLL without QelPluginMain" : "no main DLL");
        const std::string Folder = CaseFolder(WithoutEntry ? "-noentry" : "-nomain");
        const std::string MainPath = Folder + "Plugin.dll";
        if (WithoutEntry)
            CopyTo(NoEntryPluginDll, MainPath);
        CopyTo(StubDll, Folder + "Plugin (Mono).dll");
        const TStubCopy Stub(Folder + "Plugin (Mono).dll");

        EXPECT_EQ(Stub.Call(), nullptr);
        EXPECT_EQ(Stub.Call("main"), nullptr);
        EXPECT_EQ(DrainReferences(MainPath), WithoutEntry ? 1 : 0);

        CopyTo(MainPluginDll, MainPath);
        EXPECT_EQ(Stub.Call(), nullptr);
        EXPECT_EQ(GetModuleHandleA(MainPath.c_str()), nullptr);
    }
}

// 259 characters, the most that LoadLibraryA takes on Windows: the stub's
// first 256-byte buffer is too short for its own name.
TEST(VariantStub, ReadsOwnPathLongerThan255Characters)
{
    const std::string Folder = CaseFolder();
    const std::string Tag = " (Mono).dll";
    ASSERT_LT(Folder.size() + Tag.size(), size_t(MAX_PATH - 10)) << "build folder too deep for this test";
    const std::string Stem = Folder + "P" + std::string(MAX_PATH - 2 - Folder.size() - Tag.size(), 'x');
    ASSERT_EQ((Stem + Tag).size(), 259u);
    CopyTo(MainPluginDll, Stem + ".dll");
    CopyTo(StubDll, Stem + Tag);
    const TStubCopy Stub(Stem + Tag);

    const TMainPluginReport* R = Report(Stub.Call());
    ASSERT_TRUE(R);
    EXPECT_EQ(R->Module, GetModuleHandleA((Stem + ".dll").c_str()));
    EXPECT_EQ(R->VariantFlags, 1u);
}

// Loaded by a host through a long path, a copy's name outgrows 1024 bytes.
// Its main DLL can only have a short path (LoadLibraryA), so here the tag
// spans folders: only the complete name has the ")" that closes it.
TEST(VariantStub, ReadsOwnPathLongerThan1024Characters)
{
    const std::string Folder = CaseFolder();
    std::string Deep = Folder + "Deep (Mono\\";
    ASSERT_TRUE(CreateDirectoryW(LongPath(Deep).c_str(), nullptr));
    while (Deep.size() < 1100) {
        Deep += std::string(200, char('a' + Deep.size() % 26)) + "\\";
        ASSERT_TRUE(CreateDirectoryW(LongPath(Deep).c_str(), nullptr)) << GetLastError();
    }
    const std::string StubPath = Deep + "Plugin).dll";
    CopyTo(MainPluginDll, Folder + "Deep.dll");
    ASSERT_TRUE(CopyFileW(LongPath(StubDll).c_str(), LongPath(StubPath).c_str(), FALSE)) << GetLastError();
    const TStubCopy Stub(LongPath(StubPath));

    const TMainPluginReport* R = Report(Stub.Call());
    ASSERT_TRUE(R);
    EXPECT_EQ(R->Module, GetModuleHandleA((Folder + "Deep.dll").c_str()));
    EXPECT_EQ(R->VariantFlags, 1u);
}

TEST(VariantStub, ConcurrentFirstCallsLoadMainDllOnce)
{
    const std::string Folder = CaseFolder();
    CopyTo(MainPluginDll, Folder + "Plugin.dll");
    CopyTo(StubDll, Folder + "Plugin (Mono SC).dll");
    const TStubCopy Stub(Folder + "Plugin (Mono SC).dll");
    const TPluginEntry Entry = Stub.Entry("VSTPluginMain");
    ASSERT_TRUE(Entry);

    // The test main DLL takes 200 ms to start, so both calls arrive while the
    // first one is still loading it.
    std::atomic<bool> Go{false};
    void* Results[2] = {};
    std::vector<std::thread> Threads;
    for (void*& Result : Results)
        Threads.emplace_back([&Go, &Result, Entry] {
            while (!Go)
                std::this_thread::yield();
            Result = Entry(HostCallback);
        });
    Go = true;
    for (std::thread& T : Threads)
        T.join();

    const TMainPluginReport* R = Report(Results[0]);
    ASSERT_TRUE(R);
    EXPECT_EQ(Results[1], Results[0]);
    EXPECT_EQ(R->VariantFlags, 3u);
    EXPECT_EQ(R->Calls, 2);
    EXPECT_EQ(DrainReferences(Folder + "Plugin.dll"), 1);
}

}  // namespace

// Usage: variantstub_tests VARIANTSTUB_DLL MAIN_PLUGIN_DLL NO_ENTRY_PLUGIN_DLL [gtest options]
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 4) {
        fprintf(stderr, "usage: %s VARIANTSTUB_DLL MAIN_PLUGIN_DLL NO_ENTRY_PLUGIN_DLL\n", argv[0]);
        return 2;
    }
    StubDll = WindowsPath(argv[1]);
    MainPluginDll = WindowsPath(argv[2]);
    NoEntryPluginDll = WindowsPath(argv[3]);
    return RUN_ALL_TESTS();
}
