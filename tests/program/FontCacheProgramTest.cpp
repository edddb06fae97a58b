// The program's fonts over several starts, each with a fontconfig configuration of the test's
// own (a folder with two font files) and the fonts' cache in a folder of the test's own: the
// first start answers through fontconfig and writes the cache; a start with nothing changed
// draws the same from the cache without loading fontconfig; after a change that could change
// fontconfig's answer, or to the cache file itself, it loads fontconfig, draws as a start
// without any cache does, and writes the cache anew, which the next start answers from.
#include "tests/program/ProgramOnScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Two families, so that one gone leaves another to fall back on.
const char* const kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"};

// What a start left: its trace, its screen and the cache file after it.
struct Outcome {
    std::string output;
    std::string screen;
    std::string cache;
};

bool LoadedFontconfig(const Outcome& run)
{
    return run.output.find("tavilon: start: fontconfig loaded") != std::string::npos;
}
bool AnsweredFromCache(const Outcome& run)
{
    return run.output.find("tavilon: start: fonts ready (cache)") != std::string::npos;
}

// The cache's answers: what fontconfig gave for each request.
std::vector<std::string> AnswerLines(const std::string& cache)
{
    std::vector<std::string> answers;
    std::istringstream lines(cache);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("font\t"))
            answers.push_back(line);
    return answers;
}

// A font preferred over the others, for configuration files that change fontconfig's answers.
constexpr const char* kPreferLiberation =
    "<?xml version=\"1.0\"?>\n<fontconfig>\n  <match target=\"pattern\">\n    <edit name=\"family\" "
    "mode=\"prepend\" binding=\"strong\"><string>Liberation Sans</string></edit>\n  </match>\n</fontconfig>\n";

class FontCacheProgram : public StartedProgram {
public:
    void SetUp() override
    {
        StartedProgram::SetUp();
        WritePicture("Pics/a.jpg", 320, 240, kRed);
        fs::create_directories(FontsFolder());
        for (const char* font : kFontFiles) {
            if (!fs::exists(font))
                GTEST_SKIP() << font << " is not installed";
            fs::copy_file(font, FontsFolder() / fs::path(font).filename());
        }
        WriteConfiguration("");
    }

    fs::path FontsFolder() const { return m_files / "fonts"; }
    std::string ConfigurationFile() const { return m_files / "fc/fonts.conf"; }
    std::string CacheFile() const { return m_cacheHome / "tavilon/fonts"; }
    std::string InHome(const std::string& relative) const { return m_home / relative; }

    // Only the test's fonts, and the configuration files that fontconfig reads once they are
    // there: one beside this one, and the user's own.
    void WriteConfiguration(const std::string& comment)
    {
        m_files.WriteFile("fc/fonts.conf",
                          "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                          "<fontconfig>\n  <!--" +
                              comment + "-->\n  <dir>" + FontsFolder().string() + "</dir>\n  <cachedir>" +
                              (m_files / "fc-cache") +
                              "</cachedir>\n"
                              "  <include ignore_missing=\"yes\" prefix=\"relative\">local.conf</include>\n"
                              "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/fonts.conf</include>\n"
                              "</fontconfig>\n");
        for (const fs::path& path : {fs::path(m_files / "fc"), fs::path(ConfigurationFile()), FontsFolder()})
            SetWritten(path);
        for (const fs::directory_entry& font : fs::directory_iterator(FontsFolder()))
            SetWritten(font.path());
    }

    // What the test writes is dated well before the start, as a user's files are: a file
    // changed just before a start may or may not be the version fontconfig read, and is not
    // cached. A change dates what it writes a minute later than what was there.
    void SetWritten(const fs::path& path) { fs::last_write_time(path, fs::file_time_type::clock::now() - m_ago); }
    void Later() { m_ago -= std::chrono::minutes(1); }
    void WriteLater(const std::string& path, const std::string& text)
    {
        Later();
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        SetWritten(path);
        SetWritten(fs::path(path).parent_path());
    }

    // The program on the test's pictures, with the test's fonts and cache.
    void Launch(const std::string& cacheHome, std::vector<std::string> environment)
    {
        environment.insert(environment.end(), m_environment.begin(), m_environment.end());
        environment.insert(environment.end(), {"TAVILON_DEBUG=start", "FONTCONFIG_FILE=" + ConfigurationFile(),
                                               "XDG_CACHE_HOME=" + cacheHome});
        StartedProgram::Start({"path", m_home / "Pics"}, environment);
    }

    // A start on the headless screen that ends once it has drawn the pictures, and what it left.
    Outcome Start(const std::string& cacheHome)
    {
        const std::string shot = m_output / ("screen" + std::to_string(++m_starts) + ".png");
        Launch(cacheHome, {"TAVILON_BACKEND=headless", "TAVILON_SCREENSHOT=" + shot});
        EXPECT_TRUE(Ends());
        EXPECT_EQ(ExitCode(), 0) << Output();
        return {Output(), ReadWholeFile(shot), ReadWholeFile(cacheHome + "/tavilon/fonts")};
    }
    Outcome Start() { return Start(m_cacheHome.path()); }

    TempDir m_files;  // fonts and configuration, outside the home the tree shows
    TempDir m_cacheHome;
    std::vector<std::string> m_environment;
    std::chrono::minutes m_ago{60};
    int m_starts = 0;
};

struct Change {
    const char* name;
    std::function<void(FontCacheProgram&)> make;
    bool asksFontconfig;  // whether the next start loads fontconfig again
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class FontCacheChange : public FontCacheProgram, public testing::WithParamInterface<Change> {};

TEST_P(FontCacheChange, AsksFontconfigAgainAndWritesTheCacheAnew)
{
    const Change& change = GetParam();
    const Outcome first = Start();
    ASSERT_TRUE(LoadedFontconfig(first)) << first.output;
    ASSERT_FALSE(AnswerLines(first.cache).empty()) << "the first start wrote no answers: " << first.cache;
    ASSERT_NE(first.screen, "");

    change.make(*this);
    if (HasFatalFailure())
        return;
    const Outcome second = Start();
    if (!change.asksFontconfig) {
        EXPECT_FALSE(LoadedFontconfig(second)) << second.output;
        EXPECT_TRUE(AnsweredFromCache(second)) << second.output;
        EXPECT_EQ(second.screen, first.screen) << "the text from the cache differs from fontconfig's";
        EXPECT_EQ(second.cache, first.cache);
        return;
    }
    EXPECT_TRUE(LoadedFontconfig(second)) << second.output;

    // The answers are fontconfig's, as a start without any cache finds them.
    TempDir noCache;
    const Outcome reference = Start(noCache.path());
    EXPECT_EQ(second.screen, reference.screen);
    EXPECT_EQ(AnswerLines(second.cache), AnswerLines(reference.cache));

    // Written anew: the next start needs no fontconfig.
    const Outcome third = Start();
    EXPECT_FALSE(LoadedFontconfig(third)) << third.output;
    EXPECT_EQ(third.screen, second.screen);
    EXPECT_EQ(third.cache, second.cache);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FontCacheChange,
    testing::Values(
        Change{"NothingChanged", [](FontCacheProgram&) {}, false},
        Change{"ConfigurationFileChanged",
               [](FontCacheProgram& t) {
                   t.Later();
                   t.WriteConfiguration(" changed ");
               },
               true},
        // fontconfig lists neither among the files it read while they are missing.
        Change{"FileAddedBesideTheConfiguration",
               [](FontCacheProgram& t) { t.WriteLater(t.m_files / "fc/local.conf", kPreferLiberation); }, true},
        Change{"UserConfigurationAdded",
               [](FontCacheProgram& t) { t.WriteLater(t.InHome(".config/fontconfig/fonts.conf"), kPreferLiberation); },
               true},
        Change{"LanguageChanged", [](FontCacheProgram& t) { t.m_environment.push_back("FC_LANG=de"); }, true},
        // Its date alone: its folder stays as it was.
        Change{"FontFileChanged",
               [](FontCacheProgram& t) {
                   t.Later();
                   for (const fs::directory_entry& font : fs::directory_iterator(t.FontsFolder()))
                       t.SetWritten(font.path());
               },
               true},
        Change{"FontFileGone",
               [](FontCacheProgram& t) {
                   std::set<std::string> answered;
                   for (const fs::directory_entry& font : fs::directory_iterator(t.FontsFolder()))
                       if (ReadWholeFile(t.CacheFile()).find(font.path().string() + "\t") != std::string::npos)
                           answered.insert(font.path());
                   ASSERT_EQ(answered.size(), 1u) << "the answers name more than one font file";
                   fs::remove(*answered.begin());
                   t.Later();
                   t.SetWritten(t.FontsFolder());
               },
               true},
        Change{"CacheOfAnotherFormat",
               [](FontCacheProgram& t) {
                   std::string cache = ReadWholeFile(t.CacheFile());
                   cache.replace(0, cache.find('\n'), "tavilon fonts 2");
                   t.m_cacheHome.WriteFile("tavilon/fonts", cache);
               },
               true},
        Change{"CacheCutInALine",
               [](FontCacheProgram& t) {
                   const std::string cache = ReadWholeFile(t.CacheFile());
                   t.m_cacheHome.WriteFile("tavilon/fonts", cache.substr(0, cache.size() / 2));
               },
               true},
        Change{"CacheWithoutItsLastLine",
               [](FontCacheProgram& t) {
                   const std::string cache = ReadWholeFile(t.CacheFile());
                   t.m_cacheHome.WriteFile("tavilon/fonts", cache.substr(0, cache.rfind('\n', cache.size() - 2) + 1));
               },
               true},
        Change{"CacheBroken",
               [](FontCacheProgram& t) {
                   std::string cache = ReadWholeFile(t.CacheFile());
                   for (size_t at = 0; at < cache.size(); at += 7)
                       cache[at] = static_cast<char>(cache[at] ^ 0x5A);
                   t.m_cacheHome.WriteFile("tavilon/fonts", cache);
               },
               true},
        Change{"AnswerMissing",
               [](FontCacheProgram& t) {
                   const std::string cache = ReadWholeFile(t.CacheFile());
                   const size_t answer = cache.find("\nfont\t") + 1;
                   t.m_cacheHome.WriteFile("tavilon/fonts",
                                           cache.substr(0, answer) + cache.substr(cache.find('\n', answer) + 1));
               },
               true}),
    [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// A configuration changed just before the start may be the one fontconfig read or a later
// one: its answers are not kept until a start after it.
TEST_F(FontCacheProgram, ConfigurationChangedJustBeforeTheStartIsNotCached)
{
    m_files.WriteFile("fc/fonts.conf", ReadWholeFile(ConfigurationFile()) + "<!-- just now -->\n");
    const Outcome first = Start();
    EXPECT_TRUE(LoadedFontconfig(first)) << first.output;
    EXPECT_EQ(first.cache, "");

    Later();
    SetWritten(ConfigurationFile());
    const Outcome second = Start();
    EXPECT_TRUE(LoadedFontconfig(second)) << second.output;
    EXPECT_EQ(second.screen, first.screen);
    const Outcome third = Start();
    EXPECT_FALSE(LoadedFontconfig(third)) << third.output;
    EXPECT_EQ(third.screen, first.screen);
}

// The cache is written while the program runs, once its fonts are all asked for, not only when
// it ends.
TEST_F(FontCacheProgram, IsWrittenWhileTheProgramRuns)
{
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(false));
    if (IsSkipped())
        return;
    Launch(m_cacheHome.path(), {"DISPLAY=" + m_display->Name()});
    EXPECT_TRUE(Eventually([&] { return !AnswerLines(ReadWholeFile(CacheFile())).empty() || m_program->Ended(); }));
    EXPECT_FALSE(m_program->Ended()) << Output();
    EXPECT_NE(Output().find("tavilon: start: font cache written"), std::string::npos) << Output();
    m_program->Signal(SIGTERM, 5000);
}

}
