// Builds setup data in memory for tests, including data that no honest packer
// writes: every field of an entry can be overridden, and the checksum is
// always made to match, so that the reader's own checks are what is tested.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TPayloadNode {
    std::string Name;
    std::string Content;
    bool IsFolder = false;
    std::vector<TPayloadNode> Children;
    // Overrides for hostile data.
    std::optional<int> NameLength;
    std::optional<int32_t> DataLength;
    std::optional<int32_t> Size;
    std::optional<std::string> RawData;  // written instead of the zlib stream

    static TPayloadNode File(std::string Name, std::string Content)
    {
        TPayloadNode N;
        N.Name = std::move(Name);
        N.Content = std::move(Content);
        return N;
    }
    static TPayloadNode Folder(std::string Name, std::vector<TPayloadNode> Children)
    {
        TPayloadNode N;
        N.Name = std::move(Name);
        N.IsFolder = true;
        N.Children = std::move(Children);
        return N;
    }
};

struct TPayloadBuilder {
    std::string VersionText = "2.01";
    double Date = 44197.5;  // 2021-01-01 12:00
    std::vector<TPayloadNode> Root;

    std::vector<uint8_t> Build() const;
};

// A zlib stream of Data at maximum compression.
std::string Compress(const std::string& Data);
