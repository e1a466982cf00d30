/*
 * Turns the arguments of the build and plan commands into one TArguments and interprets the
 * version and date texts in it. ParseArguments walks the list once, finds each option in a table
 * and lets that entry's function store the value; the checks between options follow after the
 * loop, so the order of arguments does not matter to them. VersionText and DateText are stored
 * unread: ParseVersion and SetupDate interpret them when called with these texts. Bad usage leaves
 * as TUsageError, a refused version as EPackError.
 */
#include "Arguments.h"

#include "HostSystem.h"
#include "Packer.h"
#include "Usage.h"
#include "VersionText.h"

#include "common/DateUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

using PeImage::TArchitecture;

void TakeArchitecture(TArguments& A, const std::string& Value)
{
    if (Value != "x86" && Value != "x64")
        throw TUsageError{"--arch: expected x86 or x64, got " + Value};
    A.Architecture = Value == "x64" ? TArchitecture::X64 : TArchitecture::X86;
    A.ArchitectureGiven = true;
}

// atoi gives 0 for text that does not start with a number, so "abc" is refused by the same range
// check as "0".
void TakeJobs(TArguments& A, const std::string& Value)
{
    A.Jobs = static_cast<unsigned>(std::atoi(Value.c_str()));
    if (A.Jobs < 1 || A.Jobs > 256)
        throw TUsageError{"--jobs: expected a number from 1 to 256"};
}

// One row of the option table. Take is a plain function pointer, so a lambda in the table must not
// capture anything; for an option without a value it receives an empty string.
struct TOption {
    const char* Name;
    bool ForPlan;  // build takes every option, plan those marked
    bool TakesValue;
    void (*Take)(TArguments&, const std::string& Value);
};

const TOption Options[] = {
    {"-o", false, true, [](TArguments& A, const std::string& V) { A.Out = V; }},
    {"--version", true, true, [](TArguments& A, const std::string& V) { A.VersionText = V; }},
    {"--stub", false, true, [](TArguments& A, const std::string& V) { A.Stub = V; }},
    {"--arch", false, true, TakeArchitecture},
    {"--date", true, true, [](TArguments& A, const std::string& V) { A.DateText = V; }},
    {"--dat", false, false, [](TArguments& A, const std::string&) { A.Dat = true; }},
    {"--strict", false, false, [](TArguments& A, const std::string&) { A.Strict = true; }},
    {"--no-picture", false, false, [](TArguments& A, const std::string&) { A.NoPicture = true; }},
    {"--jobs", false, true, TakeJobs},
};

// For plan, an unmarked option such as --dat gives nullptr just like an unknown name, and so ends
// in the same "unknown option" error.
const TOption* FindOption(TProductCommand Command, const std::string& Name)
{
    for (const TOption& Option : Options)
        if (Name == Option.Name && (Command == TProductCommand::Build || Option.ForPlan))
            return &Option;
    return nullptr;
}

// The date for the header, and whether file times are taken in UTC.
double ParseDate(const char* Text, bool& Utc)
{
    if (Text[0] == '@') {
        char* End;
        // strtoll reports overflow only through errno and does not clear it on success, so an old
        // value would look like a failure. End == Text + 1 catches a bare "@".
        errno = 0;
        const long long Seconds = std::strtoll(Text + 1, &End, 10);
        if (errno || *End || End == Text + 1)
            throw TUsageError{std::string("--date: not a number of seconds: ") + Text};
        Utc = true;
        return UnixTimeToDateTime(Seconds);
    }
    // Zeroed, so that parts not given count as 0: "2024-05-01" means midnight, and "2024-05-01
    // 12:30" has 0 seconds.
    TDateParts P{};
    char Tail;
    const int N = std::sscanf(Text, "%d-%d-%d %d:%d:%d%c", &P.Year, &P.Month, &P.Day, &P.Hour,
                              &P.Minute, &P.Second, &Tail);
    // N counts the parts read: 3 is a date, 5 adds hour and minute, 6 the seconds. 4 is an hour
    // without minutes, and 7 means that Tail caught a character after the seconds.
    if (N != 3 && N != 5 && N != 6)
        throw TUsageError{std::string("--date: expected YYYY-MM-DD[ HH:MM[:SS]], got ") + Text};
    try {
        Utc = false;
        return EncodeDateTime(P);
    } catch (const Exception&) {
        throw TUsageError{std::string("--date: not a valid date: ") + Text};
    }
}

// tm counts years from 1900 and months from 0. Its seconds can reach 60 in a leap second, hence
// the cap at 59.
double NowAsLocalDate()
{
    std::tm L;
    HostSystem::CalendarTime(std::time(nullptr), false, L);
    return EncodeDateTime({L.tm_year + 1900, L.tm_mon + 1, L.tm_mday, L.tm_hour, L.tm_min,
                           std::min(L.tm_sec, 59), 0});
}

}  // namespace

TArguments ParseArguments(TProductCommand Command, const std::vector<std::string>& Args)
{
    TArguments R;
    // hardware_concurrency may return 0 when the number is unknown; at least one job is kept.
    R.Jobs = std::max(1u, std::thread::hardware_concurrency());
    if (Command == TProductCommand::Plan)
        R.VersionText = "1.00";
    for (size_t I = 0; I < Args.size(); ++I) {
        const std::string& A = Args[I];
        if (const TOption* Option = FindOption(Command, A)) {
            if (Option->TakesValue && I + 1 >= Args.size())
                throw TUsageError{A + " needs a value"};
            Option->Take(R, Option->TakesValue ? Args[++I] : std::string());
        } else if (!A.empty() && A[0] == '-')
            throw TUsageError{"unknown option " + A};
        else if (R.ProductDir.empty())
            R.ProductDir = A;
        else
            throw TUsageError{"more than one product folder: " + A};
    }
    if (Command == TProductCommand::Plan) {
        if (R.ProductDir.empty())
            throw TUsageError{"plan needs PRODUCT_DIR"};
        return R;
    }
    // An empty value counts as missing here, so -o "" is refused too.
    if (R.ProductDir.empty() || R.Out.empty() || R.VersionText.empty())
        throw TUsageError{"build needs PRODUCT_DIR, -o OUT and --version TEXT"};
    if (R.Dat && !R.Stub.empty())
        throw TUsageError{"--dat and --stub exclude each other"};
    // ArchitectureGiven is needed because Architecture defaults to X86, which an explicit --arch
    // x86 could not be told from.
    if (R.Dat && R.ArchitectureGiven)
        throw TUsageError{"--dat and --arch exclude each other: Setup.dat serves both programs"};
    return R;
}

TProgramVersion ParseVersion(const std::string& Text)
{
    TProgramVersion Version;
    const std::string Problem = ParseVersionText(Text, Version);
    if (!Problem.empty())
        throw EPackError("--version " + Problem);
    return Version;
}

double SetupDate(const std::string& DateText, bool& Utc)
{
    if (!DateText.empty())
        return ParseDate(DateText.c_str(), Utc);
    // An empty variable counts as unset. The "@" sends the number through the seconds branch of
    // ParseDate, which also sets Utc to true.
    if (const char* Epoch = std::getenv("SOURCE_DATE_EPOCH"); Epoch && *Epoch)
        return ParseDate(("@" + std::string(Epoch)).c_str(), Utc);
    Utc = false;
    return NowAsLocalDate();
}
