// The plug-ins that a product installs into the hosts' folders: each binary
// built for the processor that the hosts there run on, each bundle laid out
// as hosts look into it. A wrong one installs without a word and is never
// loaded, so the vendor learns of it from customers.
#pragma once

#include "Packer.h"

#include "common/PeImage.h"
#include "config/SetupModel.h"

#include <string>
#include <vector>

class TSetupIni;

// "x86", "x64" or "unknown".
const char* ArchitectureName(PeImage::TArchitecture Architecture);

// Checks every [Components] line whose destination begins with a plug-in
// folder variable, and the files of its folder. Installer: the program the
// setup data goes onto; Unknown when it may serve either (Setup.dat, plan),
// and then only what holds for both is checked. Raises EConfigError
// ("FILE: error: TEXT") for what no host would load; appends warnings
// ("FILE:LINE: warning: TEXT") for what hosts may pass over.
void CheckPlugins(const TSourceEntry& Root, const TSetupModel& Model, const TSetupIni& Ini,
                  const std::string& IniPath, PeImage::TArchitecture Installer, std::vector<std::string>& Warnings);
