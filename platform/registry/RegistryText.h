// The lines of a settings file in the registry-export text format. Every line keeps its own
// text, so that whatever is not changed is written back byte for byte.
#pragma once

#include "platform/core/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RegistryValue {
    DWORD type = 0;
    std::vector<BYTE> data;

    bool operator==(const RegistryValue&) const = default;
};

class RegistryText {
public:
    static RegistryText Parse(std::string_view text);
    std::string Write() const;

    // A key exists when it has a section, or a section below it; the root always exists.
    bool HasKey(std::string_view key) const;
    // The first well-formed line of the name in the key's sections.
    std::optional<RegistryValue> FindValue(std::string_view key, std::string_view name) const;
    // Appends a section for the key unless it exists; true when one was added.
    bool AddKey(std::string_view key);
    // Replaces the line FindValue would find, or adds one at the end of the key's first section.
    void SetValue(std::string_view key, std::string_view name, const RegistryValue& value);

    // Names and keys that a line can hold: no line breaks, keys without empty parts.
    static bool IsValidName(std::string_view name);
    static bool IsValidKey(std::string_view key);
    // The line of one value; the empty name is the key's default value, written "@".
    static std::string FormatValueLine(std::string_view name, const RegistryValue& value);

private:
    struct Line {
        std::string text;
        // Only the last line of a file may lack its line end; writing keeps it so.
        bool ended = true;
        bool isSection = false;
        bool isValue = false;
        std::string key;  // a section's key, or the key of the section a value belongs to
        std::string name;
        RegistryValue value;
    };

    static Line ParseLine(std::string text, const std::string* section);
    void EnsureHeader();
    size_t EndOfSection(size_t header) const;

    std::vector<Line> m_lines;
};

// ASCII case-insensitive equality, as key and value names compare.
bool SameRegistryName(std::string_view a, std::string_view b);
