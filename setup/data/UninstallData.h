// Portable writing and reading of the uninstall data record. Every length
// read from the record is checked against what remains before it is used.
#pragma once

#include "InstallLog.h"
#include "UninstallDataFormat.h"
#include "common/ProgramVersion.h"

#include <cstdint>
#include <string>
#include <vector>

class TStream;

namespace UninstallData {

struct TRecord {
    TProgramVersion Version;
    TLogLines Log;
    std::vector<uint8_t> ExtraData;  // empty: no extra data
};

// Writes the record at the stream's position: header (with the checksum of
// the rest), version, L and X, the log lines each followed by CR LF, then the
// bytes of ExtraData.
void Write(TStream& Stream, const TProgramVersion& Version, const TLogLines& Log,
           const std::string& ExtraData);

// Reads a record from the stream's position. Raises ESetupError on a wrong
// signature, a checksum that does not match or a negative log length, EProgramVersionError on a bad version
// record and EReadError when the data is shorter than its lengths say.
TRecord Read(TStream& Stream);

// The record that the uninstaller program image at the start of Program
// carries; false when it is no uninstaller carrying its data. Damaged data
// raises as Read does.
bool ReadCarried(TStream& Program, TRecord& Record);

}  // namespace UninstallData
