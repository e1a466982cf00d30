#include "SilentLog.h"

TSilentLog::TSilentLog(const std::string& FileName)
{
    if (!FileName.empty())
        FFile = std::make_unique<TFileStream>(FileName, FileMode::Create);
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
