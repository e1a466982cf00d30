/*
 * Wraps registry access: TRegKey owns one open key, and TRegistry reads and writes values in a
 * current key that it opens below its root. Opening another key releases the former one. A failed
 * open leaves no current key, and value calls then report failure instead of reaching the system.
 * DeleteKey works from the root and does not use the current key.
 */
#include "Registry.h"

TRegKey& TRegKey::operator=(TRegKey&& Other) noexcept
{
    if (this != &Other) {
        // Closes the key held so far and takes over the other's. Clearing the source afterwards
        // leaves one owner, so the handle is closed once. Without the self check, Reset would
        // close the very key it keeps.
        Reset(Other.FKey);
        Other.FKey = nullptr;
    }
    return *this;
}

void TRegKey::Reset(HKEY Key)
{
    if (FKey)
        RegCloseKey(FKey);
    FKey = Key;
}

namespace {

std::string RelativeKey(const std::string& Key)
{
    // Strips one backslash at each end, as key paths are relative to the root: "\Software\Demo\"
    // becomes "Software\Demo". For a lone "\" End is not above Begin, so the result is empty.
    size_t Begin = !Key.empty() && Key.front() == '\\' ? 1 : 0;
    size_t End = Key.size();
    if (End > Begin && Key[End - 1] == '\\')
        --End;
    return Key.substr(Begin, End - Begin);
}

TRegKey Open(HKEY Root, const std::string& Key, REGSAM Access)
{
    HKEY H = nullptr;
    if (RegOpenKeyExA(Root, RelativeKey(Key).c_str(), 0, Access, &H) != ERROR_SUCCESS)
        return TRegKey();
    return TRegKey(H);
}

std::vector<std::string> SubKeyNames(HKEY Key)
{
    std::vector<std::string> Names;
    DWORD Count = 0, MaxLength = 0;
    if (RegQueryInfoKeyA(Key, nullptr, nullptr, nullptr, &Count, &MaxLength, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return Names;
    // The reported maximum length leaves out the closing NUL, hence the extra byte.
    std::vector<char> Buffer(MaxLength + 1);
    for (DWORD I = 0; I < Count; ++I) {
        DWORD Length = static_cast<DWORD>(Buffer.size());
        if (RegEnumKeyExA(Key, I, Buffer.data(), &Length, nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS)
            Names.emplace_back(Buffer.data(), Length);
    }
    return Names;
}

// Removes the sub keys of Key, deepest first, then Key itself.
bool DeleteTree(HKEY Parent, const std::string& Name)
{
    {
        const TRegKey Key = Open(Parent, Name, KEY_READ);
        if (!Key)
            return false;
        // The names are collected before anything is deleted, because removing keys while
        // enumerating by index would shift the rest and skip some. The results are not needed: a
        // sub key that stays makes the deletion of its parent fail below.
        for (const std::string& Sub : SubKeyNames(Key.Get()))
            DeleteTree(Key.Get(), Sub);
    }
    // RegDeleteKey refuses a key that still has sub keys, so this comes after the loop. The block
    // above has closed the key's handle by now.
    return RegDeleteKeyA(Parent, Name.c_str()) == ERROR_SUCCESS;
}

}  // namespace

bool TRegistry::OpenKeyReadOnly(const std::string& Key)
{
    FCurrent = Open(FRootKey, Key, KEY_READ | FView);
    return static_cast<bool>(FCurrent);
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate)
{
    if (!CanCreate) {
        FCurrent = Open(FRootKey, Key, KEY_ALL_ACCESS | FView);
        return static_cast<bool>(FCurrent);
    }
    HKEY H = nullptr;
    const LONG Result = RegCreateKeyExA(FRootKey, RelativeKey(Key).c_str(), 0, nullptr,
                                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &H, nullptr);
    // Reset also closes the previous key when creation failed, so later writes cannot land in the
    // wrong key.
    FCurrent.Reset(Result == ERROR_SUCCESS ? H : nullptr);
    return static_cast<bool>(FCurrent);
}

bool TRegistry::ReadString(const char* Name, std::string& Value) const
{
    if (!FCurrent)
        return false;
    DWORD Type = 0, Size = 0;
    // Without a buffer this only asks for type and size, so a value of another type is refused
    // before its data is read.
    LONG Result = RegQueryValueExA(FCurrent.Get(), Name, nullptr, &Type, nullptr, &Size);
    std::vector<char> Buffer;
    // The value may grow between the two calls.
    while (Result == ERROR_SUCCESS || Result == ERROR_MORE_DATA) {
        if (Type != REG_SZ && Type != REG_EXPAND_SZ)
            return false;
        // On ERROR_MORE_DATA, Size holds the length now needed, and the next round enlarges the
        // buffer to it.
        Buffer.resize(Size + 1);
        Size = static_cast<DWORD>(Buffer.size());
        Result = RegQueryValueExA(FCurrent.Get(), Name, nullptr, &Type,
                                  reinterpret_cast<BYTE*>(Buffer.data()), &Size);
        if (Result == ERROR_SUCCESS) {
            if (Type != REG_SZ && Type != REG_EXPAND_SZ)
                return false;
            // Stored strings need not end with a NUL, and may hold several.
            size_t Length = 0;
            // Stops at the first NUL or at the end of the data, so only the first of several
            // strings is returned.
            while (Length < Size && Buffer[Length] != '\0')
                ++Length;
            Value.assign(Buffer.data(), Length);
            return true;
        }
    }
    return false;
}

bool TRegistry::WriteString(const char* Name, const std::string& Value)
{
    // The size includes the closing NUL, which the registry expects to be stored with a string.
    return FCurrent &&
           RegSetValueExA(FCurrent.Get(), Name, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(Value.c_str()),
                          static_cast<DWORD>(Value.size() + 1)) == ERROR_SUCCESS;
}

bool TRegistry::WriteInteger(const char* Name, int32_t Value)
{
    // Keeps the bit pattern of a negative number: -1 is stored as 0xFFFFFFFF.
    const DWORD Data = static_cast<DWORD>(Value);
    return FCurrent && RegSetValueExA(FCurrent.Get(), Name, 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&Data),
                                      sizeof Data) == ERROR_SUCCESS;
}

std::vector<std::string> TRegistry::GetKeyNames() const
{
    return FCurrent ? SubKeyNames(FCurrent.Get()) : std::vector<std::string>();
}

bool TRegistry::DeleteKey(const std::string& Key)
{
    const std::string Relative = RelativeKey(Key);
    // An empty path would name the root itself.
    return !Relative.empty() && DeleteTree(FRootKey, Relative);
}
