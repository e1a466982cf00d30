// Checks a product's configuration with the installer's own reader before
// anything is packed, so that a vendor learns of a broken Setup.ini when
// building, not when a customer runs the installer.
#pragma once

#include "Packer.h"

#include <string>
#include <vector>

// Raises EPackError naming file and line for what would stop the installer;
// returns warnings ("file:line: text") for what is probably a mistake.
std::vector<std::string> CheckConfiguration(const TSourceEntry& Root,
                                            const TProgramVersion& Version);
