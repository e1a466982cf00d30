/*
 * Takes paths apart and compares them purely as text, without asking the file system. Both "\" and
 * ":" end the folder part, so a drive-relative name such as C:name splits behind the colon; "/" is
 * not a separator here.
 */
#include "PathUtils.h"

#include <cstring>

std::string AddBackslash(const std::string& Path)
{
    if (Path.empty() || Path.back() == '\\')
        return Path;
    return Path + '\\';
}

std::string RemoveBackslash(const std::string& Path)
{
    if (!Path.empty() && Path.back() == '\\')
        return Path.substr(0, Path.size() - 1);
    return Path;
}

std::string ExtractFilePath(const std::string& Path)
{
    const size_t Sep = Path.find_last_of("\\:");
    // The separator stays, so ExtractFilePath and ExtractFileName together give back Path.
    return Sep == std::string::npos ? std::string() : Path.substr(0, Sep + 1);
}

std::string ExtractFileName(const std::string& Path)
{
    const size_t Sep = Path.find_last_of("\\:");
    return Sep == std::string::npos ? Path : Path.substr(Sep + 1);
}

std::string FileNameWithoutExt(const std::string& Path)
{
    // The folder is cut off first, so that a dot in a folder name is not taken for the
    // extension's.
    const std::string Name = ExtractFileName(Path);
    const size_t Dot = Name.rfind('.');
    return Dot == std::string::npos ? Name : Name.substr(0, Dot);
}

bool IsAbsolutePath(const std::string& Path)
{
    const auto IsLetter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); };
    if (Path.size() >= 3 && IsLetter(Path[0]) && Path[1] == ':' && Path[2] == '\\')
        return true;
    if (Path.size() < 5 || Path[0] != '\\' || Path[1] != '\\')
        return false;
    // \\server\share: both parts present, and no "." or "?" device prefix.
    const size_t Share = Path.find('\\', 2);
    if (Share == std::string::npos || Share == 2 || Share + 1 >= Path.size() || Path[Share + 1] == '\\')
        return false;
    const std::string Server = Path.substr(2, Share - 2);
    return Server != "." && Server != "?";
}

std::string ReplaceInvalidFileNameChars(const std::string& Name)
{
    std::string R = Name;
    for (char& C : R) {
        const unsigned char Byte = static_cast<unsigned char>(C);
        // The control-character test comes first and also catches a NUL, which strchr would find
        // as the end of its list.
        if (Byte < 32 || Byte == 127 || std::strchr("\\/:*?\"<>|", C))
            C = '_';
    }
    return R;
}

bool SameTextAscii(const std::string& A, const std::string& B)
{
    if (A.size() != B.size())
        return false;
    for (size_t I = 0; I < A.size(); ++I) {
        char X = A[I], Y = B[I];
        if (X >= 'A' && X <= 'Z')
            X = char(X - 'A' + 'a');
        if (Y >= 'A' && Y <= 'Z')
            Y = char(Y - 'A' + 'a');
        if (X != Y)
            return false;
    }
    return true;
}
