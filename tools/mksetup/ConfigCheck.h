// Checks a product's configuration with the installer's own reader before
// anything is packed, so that a vendor learns of a broken Setup.ini when
// building, not when a customer runs the installer.
#pragma once

#include "Packer.h"

#include "common/PeImage.h"

#include <string>
#include <vector>

// Raises EConfigError ("FILE:LINE: error: TEXT") for what would stop the
// installer or cannot work; returns warnings ("FILE:LINE: warning: TEXT")
// for what is probably a mistake. PictureRequired: a missing Setup.jpg is
// an error, else it passes (it may ship beside Setup.exe). Installer: the
// program the setup data goes onto, Unknown when it may serve either.
std::vector<std::string> CheckConfiguration(const TSourceEntry& Root, const TProgramVersion& Version,
                                            bool PictureRequired, PeImage::TArchitecture Installer);
