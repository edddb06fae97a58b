/*
 * Checks how settings are read from a registry-style text file, replaced by defaults when missing
 * or out of range, and written back. Each test puts a SettingsHome in place first, spoils or fills
 * its file, then reads through CMainFrame, ReadSetting or a bare CRegistryKey and compares both
 * the values and the file's text. Reading has a side effect: a default that had to be used is
 * stored, so the order of reads decides the order of lines in a new file. The later tests turn to
 * the key class itself, and then to stores that are damaged or cannot be written.
 */
#include "app/Settings.h"
#include "frame/MainFrame.h"
#include "tests/support/SettingsHome.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Expected files are built by appending lines to this and compared whole, so it has to match the
// written header byte for byte.
const std::string kHeader = "REGEDIT4\n\n[Software\\Tavilon]\n";

// Negative values appear in two's complement, so -1 becomes ffffffff. The buffer leaves room for
// names of up to 45 characters; a longer one would be cut off and lose its newline.
std::string DwordLine(const char* name, int value)
{
    char line[64];
    std::snprintf(line, sizeof line, "\"%s\"=dword:%08x\n", name, static_cast<unsigned>(value));
    return line;
}

// The lines stand in the order in which Read asks for them: seven from the frame, then the two
// cache sizes. A new setting or a changed order of reading has to be followed here.
const std::string kDefaults = DwordLine("PreViewX", 99) + DwordLine("PreViewY", 66) + DwordLine("PanoramaRatio", 2) +
                              DwordLine("AutoShowDelay", 10) + DwordLine("UseTrash", 1) + DwordLine("AutoRotate", 1) +
                              DwordLine("ColourManagement", 1) + DwordLine("PictureCacheSize", 4) +
                              DwordLine("PreViewCacheSize", 25);

// What the frame and the two panes read at start-up, in their order.
struct Read {
    // Members are initialised in the order they are declared, so the frame reads and stores its
    // settings before the cache sizes. Moving it down would change the order of the lines in a
    // fresh file.
    CMainFrame frame;
    int pictureCacheSize = ReadSetting(SettingId::PictureCacheSize);
    int preViewCacheSize = ReadSetting(SettingId::PreViewCacheSize);
};

// UseTrash, AutoRotate and ColourManagement are not looked at here; tests that compare the file's
// text cover them.
void ExpectDefaults(const Read& read)
{
    EXPECT_EQ(read.frame.m_nPreViewX, 99);
    EXPECT_EQ(read.frame.m_nPreViewY, 66);
    EXPECT_EQ(read.frame.m_nPanoramaRatio, 2);
    EXPECT_EQ(read.frame.m_nAutoShowDelay, 10);
    EXPECT_EQ(read.pictureCacheSize, 4);
    EXPECT_EQ(read.preViewCacheSize, 25);
}

TEST(Settings, EmptyStoreEndsUpHoldingEveryDefaultWithItsType)
{
    SettingsHome home;
    // Constructing this does the reading and the writing back, so the store above must already be
    // in place.
    Read read;
    ExpectDefaults(read);
    EXPECT_EQ(home.FileText(), kHeader + kDefaults);
}

// 500 is out of range for PreViewY and becomes 66 on its own line, while a PanoramaRatio of 0 is a
// valid value and stays. The three settings missing from the file are added at its end. No cache
// sizes appear, because only the frame is constructed.
TEST(Settings, FrameReadsStoredValuesAndRepairsOnlyTheBadOne)
{
    SettingsHome home;
    std::string stored = DwordLine("PreViewX", 120) + DwordLine("PreViewY", 500) + DwordLine("PanoramaRatio", 0) +
                         DwordLine("AutoShowDelay", 3);
    home.WriteFileText(kHeader + stored);
    CMainFrame frame;
    EXPECT_EQ(frame.m_nPreViewX, 120);
    EXPECT_EQ(frame.m_nPreViewY, 66);
    EXPECT_EQ(frame.m_nPanoramaRatio, 0);
    EXPECT_EQ(frame.m_nAutoShowDelay, 3);
    EXPECT_EQ(home.FileText(), kHeader + DwordLine("PreViewX", 120) + DwordLine("PreViewY", 66) +
                                   DwordLine("PanoramaRatio", 0) + DwordLine("AutoShowDelay", 3) +
                                   DwordLine("UseTrash", 1) + DwordLine("AutoRotate", 1) +
                                   DwordLine("ColourManagement", 1));
}

// Pairs of values on both sides of a limit: 59 is refused and 60 taken, 300 taken and 301 refused.
// AutoShowDelay has no upper limit below INT_MAX. The switches take 0 and 1, and a 2 falls back to
// 1.
TEST(Settings, ValuesAtTheRangeEdges)
{
    struct Case {
        SettingId id;
        int stored;
        int read;
    } cases[] = {
        {SettingId::PreViewX, 59, 99},
        {SettingId::PreViewX, 60, 60},
        {SettingId::PreViewX, 300, 300},
        {SettingId::PreViewX, 301, 99},
        {SettingId::AutoShowDelay, -1, 10},
        {SettingId::AutoShowDelay, 0, 0},
        {SettingId::AutoShowDelay, INT_MAX, INT_MAX},
        {SettingId::PictureCacheSize, -5, 4},
        {SettingId::PictureCacheSize, 0, 0},
        {SettingId::PictureCacheSize, 1000, 1000},
        {SettingId::PictureCacheSize, 1001, 4},
        {SettingId::PreViewCacheSize, 10000, 10000},
        {SettingId::PreViewCacheSize, 10001, 25},
        {SettingId::PreViewCacheSize, INT_MIN, 25},
        {SettingId::UseTrash, 0, 0},
        {SettingId::UseTrash, 2, 1},
        {SettingId::AutoRotate, 0, 0},
        {SettingId::AutoRotate, 2, 1},
        {SettingId::ColourManagement, 0, 0},
        {SettingId::ColourManagement, 2, 1},
    };
    for (const Case& c : cases) {
        const char* name = GetSetting(c.id).name;
        SCOPED_TRACE(std::string(name) + " " + std::to_string(c.stored));
        // A new store for each case, so that the file holds just the one line under test.
        SettingsHome home;
        home.WriteFileText(kHeader + DwordLine(name, c.stored));
        EXPECT_EQ(ReadSetting(c.id), c.read);
        // An accepted value stays; a replaced one is overwritten by the default.
        EXPECT_EQ(home.FileText(), kHeader + DwordLine(name, c.read));
    }
}

// Values of another type are taken as their bytes when they are 4 bytes or shorter.
TEST(Settings, ValuesOfOtherTypesReadAsTheirBytes)
{
    struct Case {
        const char* line;
        // What the bytes give before the range check. 99 marks values longer than 4 bytes, which
        // yield no number at all.
        int read;
        bool rewritten;
    } cases[] = {
        {"\"PreViewX\"=\"d\"", 'd', false},  // 'd' and its terminating zero
        {"\"PreViewX\"=\"dd\"", 'd' | 'd' << 8, true},
        {"\"PreViewX\"=hex:64,00", 100, false},
        {"\"PreViewX\"=hex:78", 120, false},
        {"\"PreViewX\"=hex:", 0, true},
        {"\"PreViewX\"=hex:64,00,00,00,00,00,00,00", 99, true},
        {"\"PreViewX\"=\"abcd\"", 99, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SettingsHome home;
        std::string text = kHeader + c.line + "\n";
        home.WriteFileText(text);
        CRegistryKey key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kSettingsKey));
        // -1 is the fallback passed in, so getting it back shows that the key refused the value.
        EXPECT_EQ(key.GetDWORD("PreViewX", -1), c.read == 99 ? -1 : c.read);
        int expected = IsInRange(GetSetting(SettingId::PreViewX), c.read) ? c.read : 99;
        EXPECT_EQ(ReadSetting(key, SettingId::PreViewX), expected);
        // An accepted value is left in its own type; only a replaced one turns into a dword.
        EXPECT_EQ(home.FileText(), c.rewritten ? kHeader + DwordLine("PreViewX", 99) : text);
    }
}

TEST(RegistryKey, WithoutAnOpenKeyReadsGiveDefaultsAndWritesFail)
{
    SettingsHome home;
    CRegistryKey key;
    // Opening does not create the key, and the file is still empty at the end.
    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, kSettingsKey));
    EXPECT_EQ(key.m_hKey, nullptr);
    EXPECT_EQ(key.GetDWORD("PreViewX", 42), 42);
    // Filled beforehand, so that the test notices if the default is not put in.
    CString text("old");
    key.GetString(kLastUsedFolder, text, "default");
    EXPECT_EQ(text, "default");
    EXPECT_FALSE(key.SetDWORD("PreViewX", 1));
    EXPECT_FALSE(key.SetString(kLastUsedFolder, "x"));
    EXPECT_EQ(home.FileText(), "");
}

// Here the key exists but its values do not. The empty default must still clear what the string
// held before.
TEST(RegistryKey, MissingLastUsedFolderReadsEmptyAndFirstRunZero)
{
    SettingsHome home;
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, kSettingsKey));
    CString folder("left over");
    key.GetString(kLastUsedFolder, folder, "");
    EXPECT_EQ(folder, "");
    EXPECT_EQ(key.GetDWORD(kFirstRun, 0), 0);
}

TEST(RegistryKey, StringsSurviveARoundTrip)
{
    SettingsHome home;
    const char* texts[] = {
        "Home/Pictures/",
        "C:\\Pics\\",
        "\\\\server\\share",
        "say \"cheese\"",
        "\\\"",
        "Fotos/\xC3\x96lberg/\xE6\x97\xA5\xE6\x9C\xAC/",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        {
            // The inner block closes the writing key before another one opens to read.
            CRegistryKey key;
            ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, kSettingsKey));
            EXPECT_TRUE(key.SetString(kLastUsedFolder, text));
        }
        CRegistryKey key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kSettingsKey));
        CString read;
        key.GetString(kLastUsedFolder, read, "missing");
        EXPECT_EQ(read, text);
        DWORD type = 0;
        DWORD size = 0;
        // Without a data buffer the call gives only type and size. The size counts the terminating
        // zero, so the empty text has size 1.
        ASSERT_EQ(RegQueryValueExA(key.m_hKey, kLastUsedFolder, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, REG_SZ);
        EXPECT_EQ(size, std::strlen(text) + 1);
    }
}

// The type does not matter, only the bytes: dword 00006261 is stored lowest byte first as 61 62 00
// 00, which reads as "ab".
TEST(RegistryKey, StringsEndAtTheFirstZeroByte)
{
    struct Case {
        const char* line;
        const char* read;
    } cases[] = {
        {"\"S\"=hex(1):61,00,62,00", "a"},
        {"\"S\"=hex(1):61,62", "ab"},  // no zero of its own
        {"\"S\"=hex:", ""},
        {"\"S\"=dword:00006261", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SettingsHome home;
        home.WriteFileText(kHeader + c.line + "\n");
        CRegistryKey key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kSettingsKey));
        CString read;
        key.GetString("S", read, "missing");
        EXPECT_EQ(read, c.read);
    }
}

// A handle that the class has already closed is refused when closed once more. This relies on the
// second handle having another value than the first; otherwise the check inside the block would
// close the key still in use.
TEST(RegistryKey, ClosesItsKeyWhenDestroyedOrReopened)
{
    SettingsHome home;
    HKEY first = nullptr;
    HKEY second = nullptr;
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, kSettingsKey));
        first = key.m_hKey;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kSettingsKey));
        second = key.m_hKey;
        EXPECT_EQ(RegCloseKey(first), ERROR_INVALID_HANDLE);
    }
    EXPECT_EQ(RegCloseKey(second), ERROR_INVALID_HANDLE);
}

// Broken stores: every reader gets its default and nothing stops the program.
struct BrokenCase {
    // Also the end of the test's name, so it must be unique and consist of letters and digits.
    const char* label;
    // Spoils the store; false when this process can use the file all the same (as root).
    bool (*spoil)(const SettingsHome& home);
    // Whether the defaults can be written back, keeping what the file held.
    bool writable;
};

// The seed is fixed, so each run gets the same bytes. They are taken from bit 16 up because the
// low bits of such a generator repeat after a short period.
std::string RandomBytes()
{
    std::string bytes(2048, '\0');
    unsigned state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245 + 12345;
        b = static_cast<char>(state >> 16);
    }
    return bytes;
}

// PreViewX is below its range and the PreViewY line is cut short, so the defaults are due even
// where the file can be read. The last argument is the kind of access that should now be refused;
// root still gets it, and the result is then false.
bool SpoilMode(const SettingsHome& home, mode_t mode, int access)
{
    home.WriteFileText(kHeader + DwordLine("PreViewX", 1) + "\"PreViewY\"=dword:00\n");
    chmod(home.FilePath().c_str(), mode);
    return ::access(home.FilePath().c_str(), access) != 0;
}

const BrokenCase kBroken[] = {
    {"RandomBytes",
     [](const SettingsHome& home) {
         home.WriteFileText(RandomBytes());
         return true;
     },
     true},
    {"CutOffLine",
     [](const SettingsHome& home) {
         // The last line lacks two digits and its newline. It has to survive as it is, with the
         // defaults written apart from it.
         home.WriteFileText(kHeader + DwordLine("Other", 7) + "\"PreViewY\"=dword:000000");
         return true;
     },
     true},
    {"FolderInPlaceOfFile",
     [](const SettingsHome& home) {
         // A folder at the file's path can be neither read nor written as a file.
         home.dir.MakeDir("tavilon/settings.reg");
         return true;
     },
     false},
    {"Unreadable", [](const SettingsHome& home) { return SpoilMode(home, 0200, R_OK); }, false},
    {"ReadOnly", [](const SettingsHome& home) { return SpoilMode(home, 0400, W_OK); }, false},
};

// GoogleTest finds this by argument type and prints the label instead of the struct's raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.label; }

class BrokenStore : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenStore, ReadersGetTheDefaults)
{
    SettingsHome home;
    if (!GetParam().spoil(home))
        GTEST_SKIP() << "permissions do not stop this process";
    // Taken after the spoiling and before the first read, since reading may already write.
    std::string before = home.FileText();
    ExpectDefaults(Read());
    std::string after = home.FileText();
    if (GetParam().writable) {
        EXPECT_TRUE(KeepsEveryLine(before, after));
        // The defaults must stand together as one block, so a broken line is not repaired in its
        // place.
        EXPECT_NE(after.find(kDefaults), std::string::npos);
        // The defaults are now found by the next start.
        ExpectDefaults(Read());
        // The second start finds valid values and has no reason to write.
        EXPECT_EQ(home.FileText(), after);
    } else {
        EXPECT_EQ(after, before);
    }
}

// A failed write-back must not cost the values after it.
TEST(Settings, ReadOnlyStoreStillGivesTheValuesItHolds)
{
    SettingsHome home;
    std::string text = kHeader + DwordLine("PreViewX", 1) + DwordLine("PreViewY", 100) + DwordLine("AutoShowDelay", 7);
    home.WriteFileText(text);
    chmod(home.FilePath().c_str(), 0400);
    // The folder is locked too, so that the file cannot be replaced by a new one either.
    chmod((home.dir / "tavilon").c_str(), 0500);
    if (access(home.FilePath().c_str(), W_OK) == 0)
        GTEST_SKIP() << "permissions do not stop this process";
    CMainFrame frame;
    // 1 is out of range and gives 99, though that cannot be stored. The reads after it must go on:
    // 100 and 7 come from the file, and the missing ratio gets its default.
    EXPECT_EQ(frame.m_nPreViewX, 99);
    EXPECT_EQ(frame.m_nPreViewY, 100);
    EXPECT_EQ(frame.m_nPanoramaRatio, 2);
    EXPECT_EQ(frame.m_nAutoShowDelay, 7);
    EXPECT_EQ(home.FileText(), text);
}

// The label becomes the last part of the name, as in
// Settings/BrokenStore.ReadersGetTheDefaults/CutOffLine.
INSTANTIATE_TEST_SUITE_P(Settings, BrokenStore, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.label; });

}  // namespace
