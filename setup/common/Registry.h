// The registry as the installer uses it: open a key read-only or with write
// access (creating it when asked), read and write string and DWORD values,
// list sub keys and delete a key with its sub keys. Key paths are taken from
// the root key; one leading backslash is allowed ("\Software\Vendor").
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Owns one open registry key.
class TRegKey {
public:
    TRegKey() = default;
    explicit TRegKey(HKEY Key) : FKey(Key) {}
    ~TRegKey() { Reset(); }
    TRegKey(TRegKey&& Other) noexcept : FKey(Other.FKey) { Other.FKey = nullptr; }
    TRegKey& operator=(TRegKey&& Other) noexcept;
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;

    HKEY Get() const { return FKey; }
    explicit operator bool() const { return FKey != nullptr; }
    void Reset(HKEY Key = nullptr);

private:
    HKEY FKey = nullptr;
};

class TRegistry {
public:
    // View: 0, or KEY_WOW64_32KEY for the keys that 32-bit programs see.
    explicit TRegistry(HKEY RootKey, REGSAM View = 0) : FRootKey(RootKey), FView(View) {}

    HKEY RootKey() const { return FRootKey; }

    // Each open replaces the current key; false when it cannot be opened.
    bool OpenKeyReadOnly(const std::string& Key);
    bool OpenKey(const std::string& Key, bool CanCreate);
    void CloseKey() { FCurrent.Reset(); }

    // False when there is no current key, no such value, or a value of
    // another type. REG_EXPAND_SZ counts as a string and is not expanded.
    bool ReadString(const char* Name, std::string& Value) const;
    // False when the value could not be written.
    bool WriteString(const char* Name, const std::string& Value);
    bool WriteInteger(const char* Name, int32_t Value);

    // Names of the current key's sub keys, in the registry's order.
    std::vector<std::string> GetKeyNames() const;

    // Deletes Key (from the root) with all its sub keys; false when it cannot
    // be deleted or does not exist.
    bool DeleteKey(const std::string& Key);

private:
    HKEY FRootKey;
    REGSAM FView;
    TRegKey FCurrent;
};
