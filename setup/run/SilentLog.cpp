#include "SilentLog.h"

#include "common/Exceptions.h"

#include <cstring>

namespace {

// The first line of every log; a file that begins otherwise is not ours to
// replace.
const char LogHeader[] = "Setup silent run log\r\n";

}  // namespace

TSilentLog::TSilentLog(const std::string& FileName)
{
    if (FileName.empty())
        return;
    FFile = std::make_unique<TFileStream>(FileName, FileMode::OpenOrCreateOwn);
    char Start[sizeof(LogHeader) - 1] = {};
    if (FFile->Read(Start, sizeof Start) != 0 && std::memcmp(Start, LogHeader, sizeof Start) != 0)
        throw EFCreateError(FileName + ": no log of Setup");
    FFile->SetPosition(0);
    FFile->Truncate();
    FFile->WriteBuffer(LogHeader, sizeof Start);
}

void TSilentLog::Add(const std::string& Line)
{
    if (!FFile)
        return;
    std::string Text;
    for (const char C : Line)
        if (C != '\r')
            Text += C;
        else if (!Text.empty() && Text.back() != ' ')
            Text += ' ';
    Text += "\r\n";
    FFile->WriteBuffer(Text.data(), Text.size());
}
