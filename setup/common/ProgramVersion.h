// The product version: text form, comparison and the 25-byte version record
// stored in the setup data and the uninstall data.
#pragma once

#include <cstdint>
#include <string>

class TStream;

class TProgramVersion {
public:
    static constexpr int32_t RecordMagic = -100;
    static constexpr int32_t RecordForm = 1;
    static constexpr int RecordSize = 25;

    int32_t Beta = 0;
    bool PressPreview = false;
    int32_t Major = 0;
    int32_t Minor = 0;
    int32_t Release = 0;

    // -1, 0 or 1: this version is older than, equal to or newer than Other.
    int32_t Compare(const TProgramVersion& Other) const;
    bool IsBeta() const { return Beta > 0; }

    std::string AsString() const;
    // Parses Text; raises EProgramVersionError and keeps the fields on failure.
    void SetAsString(const std::string& Text);

    // Raises EProgramVersionError on a wrong magic or form, EReadError when short.
    void LoadFromStream(TStream& Stream);
    void SaveToStream(TStream& Stream) const;
};
