// Version texts as vendors write them on the command line and in
// BundleInfo.ini: the installer reads "1.20.1", "1.200" and "1.20 beta" all
// as 1.20, so a text is taken only when it reads back as written.
#pragma once

#include "common/ProgramVersion.h"

#include <string>

// Parses Text into Version; returns what is wrong with it, empty when it
// reads back as written (a missing release digit or ".00" aside: 2.1 is 2.10,
// 2 is 2.00).
std::string ParseVersionText(const std::string& Text, TProgramVersion& Version);
