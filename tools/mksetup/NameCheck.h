// Names in Setup.ini that the installer does not know: sections, keys, link
// places, variables, component options. The installer ignores such a line or
// leaves the name as written, so each is most likely a slip.
#pragma once

#include "config/SetupModel.h"

#include <string>
#include <vector>

// Appends a warning ("Setup.ini:LINE: warning: ...", with a "did you mean"
// where a known name is near) for each unknown name in IniLines.
void CheckNames(const TStringList& IniLines, const std::string& IniPath, std::vector<std::string>& Warnings);
