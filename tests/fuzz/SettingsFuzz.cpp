// Reads an arbitrary settings file, writes one value into it and reads it again: the value
// reads back as written, and every line of the file stays, but for the line of the value when
// it was there before.
//
// An input is one line that says what to write, then the file:
//     <type><key>|<name>|<data>\n<settings file>
// where type is 'd' (REG_DWORD), 's' (REG_SZ, a terminating zero is added), 'b' (REG_BINARY)
// or any other byte, which is then the type's number.
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string g_home;
std::string g_settingsFile;

void RemoveHome() { fs::remove_all(g_home); }

[[noreturn]] void Fail(const char* what)
{
    RemoveHome();
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

void WriteFile(const std::string& text)
{
    int fd = open(g_settingsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || close(fd) != 0)
        Fail("cannot write the settings file");
}

std::string ReadFile()
{
    std::string text;
    int fd = open(g_settingsFile.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[8192];
    for (ssize_t got; fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    if (fd >= 0)
        close(fd);
    return text;
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// Whether the line starts as a line of the value name does, in any ASCII case.
bool NamesValue(std::string_view line, std::string_view name)
{
    std::string start = "@=";
    if (!name.empty()) {
        start = "\"";
        for (char c : name) {
            if (c == '\\' || c == '"')
                start += '\\';
            start += c;
        }
        start += "\"=";
    }
    return line.size() >= start.size() && SameRegistryName(line.substr(0, start.size()), start);
}

// Every old line is among the new ones in the same order; when the value was there before,
// one line of its name may have been replaced.
bool KeepsLines(std::string_view before, std::string_view after, bool mayReplace, std::string_view name)
{
    std::vector<std::string_view> old = Lines(before);
    std::vector<std::string_view> now = Lines(after);
    const long n = static_cast<long>(old.size());
    const long m = static_cast<long>(now.size());
    // front[i]: where in the new lines old[0, i) ends when matched from the front (m + 1: it
    // does not match); back[i]: where old[i, n) begins when matched from the back (-1: no match).
    std::vector<long> front(old.size() + 1, m + 1);
    std::vector<long> back(old.size() + 1, -1);
    front[0] = 0;
    for (long i = 0, j = 0; i < n; ++i, ++j) {
        while (j < m && now[j] != old[i])
            ++j;
        if (j == m)
            break;
        front[i + 1] = j + 1;
    }
    back[n] = m;
    for (long i = n - 1, j = m - 1; i >= 0; --i, --j) {
        while (j >= 0 && now[j] != old[i])
            --j;
        if (j < 0)
            break;
        back[i] = j;
    }
    if (front[n] <= m)
        return true;
    for (long k = 0; mayReplace && k < n; ++k)
        if (front[k] <= m && back[k + 1] >= 0 && front[k] <= back[k + 1] && NamesValue(old[k], name))
            return true;
    return false;
}

// The part of `rest` before its next "|", which `rest` then leaves behind; nothing when there
// is no "|".
std::optional<std::string_view> TakeField(std::string_view& rest)
{
    size_t bar = rest.find('|');
    if (bar == std::string_view::npos)
        return std::nullopt;
    std::string_view field = rest.substr(0, bar);
    rest.remove_prefix(bar + 1);
    return field;
}

// Keys and names are C strings: they end at the first zero byte.
std::string AsCString(std::string_view field) { return std::string(field.substr(0, field.find('\0'))); }

// Whether the key holds the value, read as the program reads it.
bool HasValue(const std::string& key, const std::string& name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &handle) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    bool found = RegQueryValueExA(handle, name.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    RegCloseKey(handle);
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // In memory where the machine has it: every write flushes the file and its folder.
    std::error_code error;
    fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string home = (base / "tavilon-settings-fuzz-XXXXXX").string();
    if (!mkdtemp(home.data()))
        std::abort();
    g_home = home;
    std::atexit(RemoveHome);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    fs::create_directory(home + "/tavilon");
    g_settingsFile = home + "/tavilon/settings.reg";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos || lineEnd == 0)
        return 0;
    std::string_view order = input.substr(1, lineEnd - 1);
    std::optional<std::string_view> keyField = TakeField(order);
    std::optional<std::string_view> nameField = TakeField(order);
    if (!nameField)
        return 0;
    std::string key = AsCString(*keyField);
    std::string name = AsCString(*nameField);
    std::string_view bytes = order;
    RegistryValue value;
    value.data.assign(bytes.begin(), bytes.end());
    if (input[0] == 'd') {
        value.type = REG_DWORD;
    } else if (input[0] == 's') {
        value.type = REG_SZ;
        value.data.push_back(0);
    } else if (input[0] == 'b') {
        value.type = REG_BINARY;
    } else {
        value.type = static_cast<unsigned char>(input[0]);
    }
    std::string before(input.substr(lineEnd + 1));
    WriteFile(before);
    bool existed = HasValue(key, name);

    bool valid = !key.empty() && RegistryText::IsValidKey(key) && RegistryText::IsValidName(name);
    HKEY handle = nullptr;
    LSTATUS created = RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      KEY_ALL_ACCESS, nullptr, &handle, nullptr);
    LSTATUS set = created == ERROR_SUCCESS ? RegSetValueExA(handle, name.c_str(), 0, value.type, value.data.data(),
                                                            static_cast<DWORD>(value.data.size()))
                                           : created;
    std::string after = ReadFile();
    if (!valid) {
        if (set == ERROR_SUCCESS)
            Fail("a value that no line can hold was written");
    } else {
        if (set != ERROR_SUCCESS)
            Fail("writing a value failed");
        DWORD type = 0;
        std::vector<BYTE> read(value.data.size() + 1);
        DWORD readSize = static_cast<DWORD>(read.size());
        if (RegQueryValueExA(handle, name.c_str(), nullptr, &type, read.data(), &readSize) != ERROR_SUCCESS)
            Fail("the value written does not read back");
        read.resize(readSize);
        if (type != value.type || read != value.data)
            Fail("the value reads back changed");
    }
    if (!KeepsLines(before, after, valid && existed, name))
        Fail("a line of the file was lost");
    if (created == ERROR_SUCCESS)
        RegCloseKey(handle);
    return 0;
}
