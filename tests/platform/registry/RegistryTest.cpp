/*
 * Checks the registry calls against the settings file that backs them: the exact text written, the
 * values read back, and the status codes for bad handles, names and buffers. Tests start from a
 * SettingsHome, which gives them a store of their own, and most go through Key, which creates the
 * Tavilon key and wraps setting and querying. Later tests prepare the folder themselves, with
 * links, leftover temporaries, unparsable lines or withdrawn permissions, and then see what a
 * write changes and what it leaves alone.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsFile.h"
#include "tests/support/SettingsHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Adds no terminator. Callers append '\0' where the stored string should have one, and leave it
// out to test strings without it.
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// An open key on Software\Tavilon, closed at the end of the scope.
class Key {
public:
    Key()
    {
        // The status is kept rather than asserted, because gtest's ASSERT macros return from the
        // function and cannot be used in a constructor.
        m_status = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tavilon", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
    }
    ~Key() { RegCloseKey(m_key); }
    // A copy would close the same handle a second time.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    LSTATUS status() const { return m_status; }
    LSTATUS Set(const char* name, DWORD type, const Bytes& data) const
    {
        return RegSetValueExA(m_key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
    }
    // The value's type and bytes, or nothing when the query fails.
    std::optional<std::pair<DWORD, Bytes>> Get(const char* name) const
    {
        DWORD type = 0;
        // A value longer than 256 bytes does not fit and gives nothing, just as a missing one
        // does.
        Bytes data(256);
        DWORD size = static_cast<DWORD>(data.size());
        if (RegQueryValueExA(m_key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            return std::nullopt;
        // The query has set size to the number of bytes stored, so the unused rest of the buffer
        // is cut off before comparing.
        data.resize(size);
        return std::make_pair(type, data);
    }

private:
    HKEY m_key = nullptr;
    LSTATUS m_status;
};

TEST(Registry, ValuesAreWrittenAsExportLinesAndReadBackAsStored)
{
    SettingsHome home;
    // Each case pairs stored bytes with the line they must become. A REG_DWORD of four bytes is
    // little-endian, so 0a 00 00 00 turns into dword:0000000a; with two bytes it falls back to
    // hex(4). The number in parentheses is the type in hexadecimal, plain hex: stands for
    // REG_BINARY, and the value with an empty name is written as @.
    struct Case {
        const char* name;
        DWORD type;
        Bytes data;
        const char* line;
    } cases[] = {
        {"Count", REG_DWORD, {0x0a, 0, 0, 0}, "\"Count\"=dword:0000000a"},
        {"Negative", REG_DWORD, {0xff, 0xff, 0xff, 0xff}, "\"Negative\"=dword:ffffffff"},
        {"Folder", REG_SZ, BytesOf(std::string("C:\\Pics\\ \"old\" F\xC3\xB6r\xC3\xA5r/\xE6\x97\xA5/") + '\0'),
         "\"Folder\"=\"C:\\\\Pics\\\\ \\\"old\\\" F\xC3\xB6r\xC3\xA5r/\xE6\x97\xA5/\""},
        {"Empty", REG_SZ, {0}, "\"Empty\"=\"\""},
        {"Shape", REG_BINARY, {0x01, 0xa2}, "\"Shape\"=hex:01,a2"},
        {"Nothing", REG_BINARY, {}, "\"Nothing\"=hex:"},
        {"Short", REG_DWORD, {0x01, 0x02}, "\"Short\"=hex(4):01,02"},
        // Strings the quoted form cannot carry keep their type and bytes.
        {"Broken", REG_SZ, BytesOf(std::string("a\nb") + '\0'), "\"Broken\"=hex(1):61,0a,62,00"},
        {"Unended", REG_SZ, BytesOf("ab"), "\"Unended\"=hex(1):61,62"},
        {"Inner", REG_SZ, BytesOf(std::string("a\0b\0", 4)), "\"Inner\"=hex(1):61,00,62,00"},
        {"Odd", 0x1234, {0xff}, "\"Odd\"=hex(1234):ff"},
        {"Say \"\\\"", REG_DWORD, {1, 0, 0, 0}, "\"Say \\\"\\\\\\\"\"=dword:00000001"},
        {"", REG_SZ, BytesOf(std::string("d") + '\0'), "@=\"d\""},
    };
    Key key;
    ASSERT_EQ(key.status(), ERROR_SUCCESS);
    // Values follow the section line in the order they were first set, so the expected text can be
    // built up in the loop.
    std::string expected = "REGEDIT4\n\n[Software\\Tavilon]\n";
    for (const Case& c : cases) {
        ASSERT_EQ(key.Set(c.name, c.type, c.data), ERROR_SUCCESS) << c.line;
        expected += std::string(c.line) + "\n";
    }
    EXPECT_EQ(home.FileText(), expected);
    // Read only after every write, so that each line has been parsed back from the file.
    for (const Case& c : cases)
        EXPECT_EQ(key.Get(c.name), std::make_pair(c.type, c.data)) << c.line;
}

TEST(Registry, QueryReportsTheSizeAndRefusesSmallBuffers)
{
    SettingsHome home;
    Key key;
    ASSERT_EQ(key.Set("Text", REG_SZ, BytesOf(std::string("abc") + '\0')), ERROR_SUCCESS);
    HKEY handle = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tavilon", 0, KEY_ALL_ACCESS, &handle), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // A null buffer asks for the size alone. It is 4 because the terminator after "abc" is stored
    // and counted.
    EXPECT_EQ(RegQueryValueExA(handle, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 4u);

    BYTE buffer[8] = {};
    // The size goes in as the buffer's capacity and comes out as the bytes needed, so it changes
    // from 3 to 4 even though the call is refused.
    size = 3;
    EXPECT_EQ(RegQueryValueExA(handle, "Text", nullptr, nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    size = 4;
    EXPECT_EQ(RegQueryValueExA(handle, "Text", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "abc");

    EXPECT_EQ(RegQueryValueExA(handle, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A buffer without a size has no known capacity, so the call is refused.
    EXPECT_EQ(RegQueryValueExA(handle, "Text", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(handle), ERROR_SUCCESS);
}

TEST(Registry, KeysExistOnceCreatedAndNamesIgnoreCase)
{
    SettingsHome home;
    HKEY handle = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tavilon", 0, KEY_ALL_ACCESS, &handle), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(handle, nullptr);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tavilon", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &handle, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    const BYTE seven[4] = {7, 0, 0, 0};
    EXPECT_EQ(RegSetValueExA(handle, "Count", 0, REG_DWORD, seven, 4), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(handle), ERROR_SUCCESS);
    // A closed handle must be recognised as such, both when it is closed again and when it is used
    // for a query.
    EXPECT_EQ(RegCloseKey(handle), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(handle, "Count", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);

    // A different spelling opens the same key instead of adding a second section.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\tavilon", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &handle, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(handle, "COUNT", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    const BYTE eight[4] = {8, 0, 0, 0};
    EXPECT_EQ(RegSetValueExA(handle, "count", 0, REG_DWORD, eight, 4), ERROR_SUCCESS);
    RegCloseKey(handle);
    // Setting "count" changed the existing line, and both the section and the value keep the
    // spelling they were created with.
    EXPECT_EQ(home.FileText(), "REGEDIT4\n\n[Software\\Tavilon]\n\"Count\"=dword:00000008\n");

    // Names match by whole components, so "Soft" does not find "Software". An empty component or a
    // line break makes the path invalid rather than missing; a line break could not be held in a
    // one-line section header.
    struct {
        const char* subKey;
        LSTATUS status;
    } opens[] = {
        {"Software", ERROR_SUCCESS},  // a key with a section below it exists
        {"Soft", ERROR_FILE_NOT_FOUND},
        {"Software\\Tavilon\\Deeper", ERROR_FILE_NOT_FOUND},
        {"Software\\\\Tavilon", ERROR_INVALID_PARAMETER},
        {"Software\nTavilon", ERROR_INVALID_PARAMETER},
    };
    for (const auto& open : opens) {
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, open.subKey, 0, KEY_ALL_ACCESS, &handle), open.status)
            << open.subKey;
        RegCloseKey(handle);
    }
}

TEST(Registry, FileLivesInXdgConfigHomeOrElseInHomeConfig)
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Copied into strings because the setenv and unsetenv calls below may invalidate the pointers
    // from getenv.
    std::optional<std::string> savedXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
    std::optional<std::string> savedHome = home ? std::optional<std::string>(home) : std::nullopt;

    setenv("HOME", "/home/someone", 1);
    setenv("XDG_CONFIG_HOME", "/etc/elsewhere", 1);
    // The path is worked out afresh on each call, since it follows the changes to the environment
    // made here. Neither folder has to exist.
    EXPECT_EQ(SettingsFilePath(), "/etc/elsewhere/tavilon/settings.reg");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFilePath(), "/home/someone/.config/tavilon/settings.reg");
    // A relative folder would depend on where the program was started.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(SettingsFilePath(), "/home/someone/.config/tavilon/settings.reg");

    // A variable that was unset must be unset again, not set to an empty string, or later tests in
    // this process would see a different environment.
    savedXdg ? setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    savedHome ? setenv("HOME", savedHome->c_str(), 1) : unsetenv("HOME");
}

TEST(Registry, WritingKeepsALinkedFileInPlaceAndItsPermissions)
{
    SettingsHome home;
    std::string target = home.dir.WriteFile("shared/settings.reg", "REGEDIT4\n\n[Software\\Tavilon]\n");
    // chmod is not subject to the umask, so the mode to be preserved is exactly 0640.
    chmod(target.c_str(), 0640);
    home.dir.MakeDir("tavilon");
    // Replacing the settings path itself with a new file would destroy this link, so the write has
    // to reach the target.
    ASSERT_EQ(symlink(target.c_str(), home.FilePath().c_str()), 0);

    Key key;
    ASSERT_EQ(key.Set("Count", REG_DWORD, {5, 0, 0, 0}), ERROR_SUCCESS);
    struct stat status;
    // lstat looks at the link itself, while the stat further down follows it to the target.
    ASSERT_EQ(lstat(home.FilePath().c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(ReadWholeFile(target), "REGEDIT4\n\n[Software\\Tavilon]\n\"Count\"=dword:00000005\n");
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// Writers killed while they wrote leave their temporary files; the next write removes those,
// and only those.
TEST(Registry, AWriteRemovesTemporariesThatKilledWritersLeft)
{
    SettingsHome home;
    home.WriteFileText("REGEDIT4\n");
    enum class Kind { file, lockedFile, folder };
    // The one file to be removed has the leading dot, six characters after the last dot, an age of
    // 120 seconds and no lock. Each of the others fails at least one condition: too new, locked, a
    // folder, four characters instead of six, no leading dot, or an unrelated name.
    struct Case {
        const char* name;
        Kind kind;
        std::time_t age;
        bool removed;
    } cases[] = {
        {".settings.reg.a1B2c3", Kind::file, 120, true},
        {".settings.reg.d4E5f6", Kind::file, 0, false},          // its writer may have only just made it
        {".settings.reg.g7H8i9", Kind::lockedFile, 120, false},  // its writer still runs
        {".settings.reg.p5Q6r7", Kind::folder, 120, false},
        {".settings.reg.j0K1", Kind::file, 120, false},  // names no writer makes
        {"settings.reg.m2N3o4", Kind::file, 120, false},
        {"notes.txt", Kind::file, 120, false},
    };
    const std::time_t now = std::time(nullptr);
    std::vector<int> locks;
    // The settings file and its lock file are expected to remain after a write.
    std::set<std::string> kept = {"settings.reg", "settings.reg.lock"};
    for (const Case& c : cases) {
        std::string relative = std::string("tavilon/") + c.name;
        std::string path = c.kind == Kind::folder ? home.dir.MakeDir(relative) : home.dir.WriteFile(relative, "x");
        // Access and modification time are both set back by the case's age, after the content is
        // written, since writing would renew the modification time.
        timespec times[2] = {{now - c.age, 0}, {now - c.age, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        if (c.kind == Kind::lockedFile) {
            // A flock lock belongs to the open file description, so it also holds against another
            // open of the file in this same process. The descriptor must stay open until the write
            // below is done.
            locks.push_back(open(path.c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(flock(locks.back(), LOCK_EX), 0);
        }
        if (!c.removed)
            kept.insert(c.name);
    }

    Key key;
    ASSERT_EQ(key.Set("Count", REG_DWORD, {5, 0, 0, 0}), ERROR_SUCCESS);
    for (int lock : locks)
        close(lock);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.dir / "tavilon"))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, kept);
    EXPECT_EQ(key.Get("Count"), std::make_pair(REG_DWORD, Bytes{5, 0, 0, 0}));
}

std::string RandomBytes()
{
    // The fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(4096, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Files with lines that cannot be parsed: they read as missing and stay when a value is written.
TEST(Registry, UnparsedLinesReadAsMissingAndAreKeptByWrites)
{
    // The cut-off text ends without a newline, so a new value must not be joined to its last line.
    // In the bad lines each Count breaks the format in its own way, such as a non-hex digit, a
    // missing closing quote, an unknown escape or a trailing comma, whereas Keep and the line
    // ending in \r\n are valid and must still be read.
    struct Case {
        const char* label;
        std::string text;
    } cases[] = {
        {"random bytes", RandomBytes()},
        {"cut-off line", "REGEDIT4\n\n[Software\\Tavilon]\n\"Keep\"=dword:00000007\n\"Count\"=dword:0000"},
        {"bad lines", "REGEDIT4\n\n[Software\\Tavilon]\n"
                      "\"Keep\"=dword:00000007\n"
                      "\"Count\"=dword:0000000z\n"
                      "\"Count\"=\"unended\n"
                      "\"Count\"=\"unknown \\q escape\"\n"
                      "\"Count\"=\"text\" trailing\n"
                      "\"Count\"=hex:1,02\n"
                      "\"Count\"=hex:01,02,\n"
                      "\"Count\"=hex(zz):01\n"
                      "Count=dword:00000001\n"
                      "; a comment\n"
                      "\"Crlf\"=dword:00000003\r\n"
                      "\n"
                      "[Other]\n"
                      "\"Other\"=dword:00000009\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new store for each case, so that no text is left over from the one before.
        SettingsHome home;
        home.WriteFileText(c.text);
        Key key;
        ASSERT_EQ(key.status(), ERROR_SUCCESS);
        EXPECT_EQ(key.Get("Count"), std::nullopt);
        EXPECT_EQ(key.Set("Count", REG_DWORD, {5, 0, 0, 0}), ERROR_SUCCESS);
        EXPECT_TRUE(KeepsEveryLine(c.text, home.FileText()));
        // The value just set must be found although the broken Count lines are still in the file.
        EXPECT_EQ(key.Get("Count"), std::make_pair(REG_DWORD, Bytes{5, 0, 0, 0}));
        if (c.text.find("\"Keep\"") != std::string::npos) {
            EXPECT_EQ(key.Get("Keep"), std::make_pair(REG_DWORD, Bytes{7, 0, 0, 0}));
        }
        if (c.text.find("\"Crlf\"") != std::string::npos) {
            EXPECT_EQ(key.Get("Crlf"), std::make_pair(REG_DWORD, Bytes{3, 0, 0, 0}));
        }
    }
}

// Settings files that cannot be used at all: nothing reads, nothing writes, nothing changes.
struct UnusableCase {
    const char* label;
    // Spoils the store; false when this process can use the file all the same (as root).
    bool (*spoil)(const SettingsHome& home);
    // Whether the stored value can still be read.
    bool readable;
};

const char* const kStored = "REGEDIT4\n\n[Software\\Tavilon]\n\"Count\"=dword:00000007\n";

// Writes the stored text first, since the new mode may forbid it, and then asks access() whether
// the permission is really gone. With mode 0200 and R_OK an ordinary user is refused and the
// result is true; root is let through, so the result is false and the test is skipped.
bool ChangeMode(const SettingsHome& home, const std::string& path, mode_t mode, int access)
{
    home.WriteFileText(kStored);
    chmod(path.c_str(), mode);
    return ::access(path.c_str(), access) != 0;
}

const UnusableCase kUnusable[] = {
    {"FolderInPlaceOfFile",
     [](const SettingsHome& home) {
         home.dir.MakeDir("tavilon/settings.reg");
         return true;
     },
     false},
    {"FileInPlaceOfFolder",
     [](const SettingsHome& home) {
         home.dir.WriteFile("tavilon", kStored);
         return true;
     },
     false},
    {"Unreadable", [](const SettingsHome& home) { return ChangeMode(home, home.FilePath(), 0200, R_OK); }, false},
    {"ReadOnlyFile", [](const SettingsHome& home) { return ChangeMode(home, home.FilePath(), 0400, W_OK); }, true},
    {"ReadOnlyFolder", [](const SettingsHome& home) { return ChangeMode(home, home.dir / "tavilon", 0500, W_OK); },
     true},
    {"TooLarge",
     [](const SettingsHome& home) {
         // The value's line is still well formed, so it is the two mebibytes of semicolons after
         // it that make the file unusable.
         home.WriteFileText(kStored + std::string(2 << 20, ';'));
         return true;
     },
     false},
};

// gtest finds this by argument-dependent lookup and shows the label instead of the struct's raw
// bytes.
void PrintTo(const UnusableCase& c, std::ostream* out) { *out << c.label; }

class UnusableFile : public testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableFile, ReadsFailAndWritesChangeNothing)
{
    SettingsHome home;
    if (!GetParam().spoil(home))
        GTEST_SKIP() << "permissions do not stop this process";
    std::string before = home.FileText();

    HKEY handle = nullptr;
    // The result is not asserted because it differs between cases. If the open fails, the calls
    // below run with a handle that was never filled in and must fail too.
    LSTATUS opened = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tavilon", 0, KEY_ALL_ACCESS, &handle);
    DWORD size = 0;
    LSTATUS read = RegQueryValueExA(handle, "Count", nullptr, nullptr, nullptr, &size);
    EXPECT_EQ(read == ERROR_SUCCESS, GetParam().readable) << opened;
    const BYTE five[4] = {5, 0, 0, 0};
    EXPECT_NE(RegSetValueExA(handle, "Count", 0, REG_DWORD, five, 4), ERROR_SUCCESS);
    RegCloseKey(handle);

    DWORD disposition = 0;
    EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &handle, &disposition),
              ERROR_SUCCESS);
    // In the readable cases the variable still held the handle closed above, so this shows that a
    // failed create resets it to null.
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(home.FileText(), before);
}

// The labels become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Registry, UnusableFile, testing::ValuesIn(kUnusable),
                         [](const testing::TestParamInfo<UnusableCase>& info) { return info.param.label; });

}  // namespace
