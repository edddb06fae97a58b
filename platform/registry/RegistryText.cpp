/*
 * Holds a settings file as a list of lines, each with its text beside what was understood from it.
 * Parse cuts the input at line feeds and hands ParseLine the section in force, which marks the
 * line as a section, a value or neither. Lookups scan those marks in file order; edits rewrite one
 * line or insert new ones, and Write joins the texts again. FormatValueLine and ParseData are a
 * pair: what the first writes, the second must read back with the same type and bytes, so a change
 * to one needs the other changed too.
 */
#include "platform/registry/RegistryText.h"

#include "platform/core/String.h"
#include "platform/registry/Registry.h"

#include <cstdio>

namespace {

constexpr std::string_view kHeader = "REGEDIT4";

// Files written on other systems may end their lines with CR LF.
std::string_view WithoutCarriageReturn(std::string_view text)
{
    // Only the view is shortened; the stored line keeps its carriage return, so Write puts it
    // back.
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return text;
}

bool IsBlank(std::string_view text) { return WithoutCarriageReturn(text).empty(); }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = AsciiLower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A quoted text at the start of `text`, with \\ and \" unescaped; `text` is left after it.
std::optional<std::string> TakeQuoted(std::string_view& text)
{
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string result;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            // The caller's view moves only on success: from "a\"b"=x it yields a"b and leaves =x.
            text.remove_prefix(i + 1);
            return result;
        }
        if (c == '\\') {
            // A backslash before any other character, or at the end of the text, makes the whole
            // quoted text malformed.
            if (i + 1 == text.size() || (text[i + 1] != '\\' && text[i + 1] != '"'))
                return std::nullopt;
            c = text[++i];
        }
        result += c;
    }
    return std::nullopt;
}

// "xx,xx,..." with two hex digits a byte; the empty list is no bytes.
std::optional<std::vector<BYTE>> ParseHexList(std::string_view text)
{
    std::vector<BYTE> bytes;
    if (text.empty())
        return bytes;
    for (size_t i = 0;; i += 3) {
        // Each round takes two digits and a comma. "01,02" reads at 0 and 3 and ends exactly at 5;
        // "01," fails here at 3, because a comma promises another byte.
        if (i + 2 > text.size())
            return std::nullopt;
        int high = HexDigit(text[i]);
        int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<BYTE>(high * 16 + low));
        if (i + 2 == text.size())
            return bytes;
        if (text[i + 2] != ',')
            return std::nullopt;
    }
}

// What follows the "=" of a value line.
std::optional<RegistryValue> ParseData(std::string_view text)
{
    RegistryValue value;
    if (!text.empty() && text.front() == '"') {
        std::optional<std::string> quoted = TakeQuoted(text);
        // Anything after the closing quote, even a space, makes the line malformed.
        if (!quoted || !text.empty())
            return std::nullopt;
        value.type = REG_SZ;
        value.data.assign(quoted->begin(), quoted->end());
        // The data of a string includes its terminating zero, which the file leaves out: "ab"
        // becomes 3 bytes.
        value.data.push_back(0);
        return value;
    }
    if (text.starts_with("dword:")) {
        // Exactly eight digits, as written: a line cut short must not pass for a smaller number.
        text.remove_prefix(6);
        if (text.size() != 8)
            return std::nullopt;
        DWORD number = 0;
        for (char c : text) {
            int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            number = number * 16 + static_cast<DWORD>(digit);
        }
        value.type = REG_DWORD;
        // Low byte first: 00000063 becomes 63 00 00 00. FormatValueLine reads the bytes back in
        // the same order.
        for (int i = 0; i < 4; ++i)
            value.data.push_back(static_cast<BYTE>(number >> (8 * i)));
        return value;
    }
    value.type = REG_BINARY;
    if (text.starts_with("hex(")) {
        size_t close = text.find("):");
        // The type's digits start at 4, so a close of 4 means there are none, and one above 12
        // means more than eight, which a DWORD cannot hold. "hex(7):" has its close at 5.
        if (close == std::string_view::npos || close == 4 || close > 12)
            return std::nullopt;
        DWORD type = 0;
        for (char c : text.substr(4, close - 4)) {
            int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            type = type * 16 + static_cast<DWORD>(digit);
        }
        value.type = type;
        text.remove_prefix(close + 2);
    } else if (text.starts_with("hex:")) {
        text.remove_prefix(4);
    } else {
        return std::nullopt;
    }
    std::optional<std::vector<BYTE>> bytes = ParseHexList(text);
    if (!bytes)
        return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

std::string Quote(std::string_view text)
{
    std::string result = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            result += '\\';
        result += c;
    }
    return result + '"';
}

// A string the quoted form carries: one terminating zero, no other zero, no line break.
bool IsPlainString(const RegistryValue& value)
{
    // A REG_SZ that fails this test is written as hex(1): instead, so its bytes still survive the
    // round trip.
    if (value.data.empty() || value.data.back() != 0)
        return false;
    for (size_t i = 0; i + 1 < value.data.size(); ++i) {
        BYTE b = value.data[i];
        if (b == 0 || b == '\n' || b == '\r')
            return false;
    }
    return true;
}

std::string HexList(const std::vector<BYTE>& data)
{
    std::string result;
    char digits[4];
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02x", data[i]);
        if (i > 0)
            result += ',';
        result += digits;
    }
    return result;
}

// True only for keys below `key`, not for the key itself. The backslash test keeps "SoftwareX"
// from counting as part of "Software".
bool StartsWithKey(std::string_view text, std::string_view key)
{
    return text.size() > key.size() && text[key.size()] == '\\' && SameRegistryName(text.substr(0, key.size()), key);
}

}  // namespace

bool SameRegistryName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// The section is null until the first section line, so values ahead of it are kept as plain text.
// An early return leaves the line unmarked: lookups pass over it, but Write still puts it out.
RegistryText::Line RegistryText::ParseLine(std::string text, const std::string* section)
{
    Line line;
    line.text = std::move(text);
    // A view into line.text, which must therefore stay unchanged until parsing is done.
    std::string_view rest = WithoutCarriageReturn(line.text);
    if (rest.size() > 2 && rest.front() == '[' && rest.back() == ']') {
        line.isSection = true;
        line.key = rest.substr(1, rest.size() - 2);
        return line;
    }
    if (!section)
        return line;
    std::string name;
    if (rest.starts_with("@=")) {
        // Only the "@" goes, so that the test for "=" below serves both forms; the name stays
        // empty.
        rest.remove_prefix(1);
    } else {
        std::optional<std::string> quoted = TakeQuoted(rest);
        // The default value is written "@", so an empty quoted name is not accepted as a second
        // spelling of it.
        if (!quoted || quoted->empty())
            return line;
        name = std::move(*quoted);
    }
    if (rest.empty() || rest.front() != '=')
        return line;
    std::optional<RegistryValue> value = ParseData(rest.substr(1));
    if (!value)
        return line;
    line.isValue = true;
    line.key = *section;
    line.name = std::move(name);
    line.value = std::move(*value);
    return line;
}

RegistryText RegistryText::Parse(std::string_view text)
{
    RegistryText result;
    std::string section;
    bool inSection = false;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // Without a line feed, end is npos and substr takes all that is left. Text that ends in a
        // line feed yields no extra empty line after it.
        std::string_view piece = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        result.m_lines.push_back(ParseLine(std::string(piece), inSection ? &section : nullptr));
        result.m_lines.back().ended = end != std::string_view::npos;
        if (result.m_lines.back().isSection) {
            // A copy, because the pointer given to ParseLine must stay valid while m_lines grows
            // and moves its elements.
            section = result.m_lines.back().key;
            inSection = true;
        }
    }
    return result;
}

std::string RegistryText::Write() const
{
    std::string text;
    for (const Line& line : m_lines) {
        text += line.text;
        // A last line without a line end gets one once another line follows it; otherwise the two
        // would run together.
        if (line.ended || &line != &m_lines.back())
            text += '\n';
    }
    return text;
}

bool RegistryText::HasKey(std::string_view key) const
{
    if (key.empty())
        return true;
    // A section [Software\Tavilon] is enough for "Software" to exist, though it has no section of
    // its own.
    for (const Line& line : m_lines)
        if (line.isSection && (SameRegistryName(line.key, key) || StartsWithKey(line.key, key)))
            return true;
    return false;
}

std::optional<RegistryValue> RegistryText::FindValue(std::string_view key, std::string_view name) const
{
    for (const Line& line : m_lines)
        if (line.isValue && SameRegistryName(line.key, key) && SameRegistryName(line.name, name))
            return line.value;
    return std::nullopt;
}

bool RegistryText::AddKey(std::string_view key)
{
    if (key.empty())
        return false;
    for (const Line& line : m_lines)
        if (line.isSection && SameRegistryName(line.key, key))
            return false;
    // Must come before back(), which needs at least one line. In an empty file it leaves a blank
    // line last, so no second one is added below.
    EnsureHeader();
    if (!IsBlank(m_lines.back().text))
        m_lines.push_back(Line{});
    Line section;
    section.text.append("[").append(key).append("]");
    section.isSection = true;
    section.key = key;
    m_lines.push_back(std::move(section));
    return true;
}

void RegistryText::SetValue(std::string_view key, std::string_view name, const RegistryValue& value)
{
    // The same test in the same order as FindValue, so the line rewritten is the one a later query
    // returns. Further duplicates are left alone.
    for (Line& old : m_lines)
        if (old.isValue && SameRegistryName(old.key, key) && SameRegistryName(old.name, name)) {
            // The name keeps the spelling it has in the file.
            old.text = FormatValueLine(old.name, value);
            old.value = value;
            return;
        }
    Line line;
    line.text = FormatValueLine(name, value);
    line.isValue = true;
    line.name = name;
    line.value = value;
    // Ensures that the loop below finds a section. The root never gets one, so an empty key would
    // store nothing; RegSetValueExA refuses it beforehand.
    AddKey(key);
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].isSection && SameRegistryName(m_lines[i].key, key)) {
            // Takes the section's spelling from the file, as ParseLine does for the values it
            // reads.
            line.key = m_lines[i].key;
            m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(EndOfSection(i)), std::move(line));
            return;
        }
}

// Just after the last line of the section that starts at `header`, blank lines excluded.
size_t RegistryText::EndOfSection(size_t header) const
{
    // With the header at 2, a value at 3, a blank line at 4 and the next section at 5, the result
    // is 4: a new value joins the others and the blank line still separates the sections. An empty
    // section gives header + 1.
    size_t end = header + 1;
    for (size_t i = header + 1; i < m_lines.size() && !m_lines[i].isSection; ++i)
        if (!IsBlank(m_lines[i].text))
            end = i + 1;
    return end;
}

void RegistryText::EnsureHeader()
{
    // Reached only through AddKey, so rewriting an existing value does not add a header to a file
    // without one.
    if (!m_lines.empty() && WithoutCarriageReturn(m_lines.front().text) == kHeader)
        return;
    Line header;
    header.text = kHeader;
    m_lines.insert(m_lines.begin(), {header, Line{}});
}

// Quotes and backslashes are allowed, since Quote escapes them; a line break would split the
// value's line in two.
bool RegistryText::IsValidName(std::string_view name) { return name.find_first_of("\r\n") == std::string_view::npos; }

bool RegistryText::IsValidKey(std::string_view key)
{
    if (key.empty())
        return true;
    // SubKeyPath joins paths with a backslash of its own, so one at either end would leave an
    // empty part in the middle.
    if (!IsValidName(key) || key.front() == '\\' || key.back() == '\\')
        return false;
    return key.find("\\\\") == std::string_view::npos;
}

std::string RegistryText::FormatValueLine(std::string_view name, const RegistryValue& value)
{
    std::string line = name.empty() ? "@" : Quote(name);
    line += '=';
    // A REG_DWORD of any other length falls through to hex(4):, which keeps its bytes as they are.
    if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD number = 0;
        for (int i = 3; i >= 0; --i)
            number = number << 8 | value.data[static_cast<size_t>(i)];
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", number);
        return line + digits;
    }
    // The length less one drops the terminating zero that ParseData adds again.
    if (value.type == REG_SZ && IsPlainString(value))
        return line + Quote(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
    if (value.type == REG_BINARY)
        return line + "hex:" + HexList(value.data);
    // Large enough for "hex(", eight digits, "):" and the terminating zero, 15 characters in all.
    char type[24];
    std::snprintf(type, sizeof type, "hex(%x):", value.type);
    return line + type + HexList(value.data);
}
