// The command line of the commands that read a product folder, build and
// plan: one parser for the options of both, and what their values mean.
#pragma once

#include "common/PeImage.h"
#include "common/ProgramVersion.h"

#include <string>
#include <vector>

enum class TProductCommand { Build, Plan };

struct TArguments {
    std::string ProductDir, Out, VersionText, Stub, DateText;
    PeImage::TArchitecture Architecture = PeImage::TArchitecture::X86;
    bool ArchitectureGiven = false;
    bool Dat = false, Strict = false, NoPicture = false;
    unsigned Jobs;
};

// Args: what follows the command's name. Raises TUsageError for an option
// that the command does not take, a missing value, or a missing or second
// product folder; plan's version defaults to 1.00.
TArguments ParseArguments(TProductCommand Command, const std::vector<std::string>& Args);

// --version TEXT, refused (EPackError) unless it reads back as written.
TProgramVersion ParseVersion(const std::string& Text);

// --date WHEN, else SOURCE_DATE_EPOCH, else now; Utc: whether file times
// are taken in UTC.
double SetupDate(const std::string& DateText, bool& Utc);
