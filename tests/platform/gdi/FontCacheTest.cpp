// The fonts' cache file by itself: every field of an answer read back as written, and nothing
// written that could not be read back or might be stale.
#include "platform/gdi/FontCache.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>

namespace {

namespace fs = std::filesystem;

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Files as a user's are: written well before the start.
std::string OldFile(const TempDir& dir, const std::string& relative)
{
    const std::string path = dir.WriteFile(relative, relative);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    return path;
}

const std::vector<std::string> kFacts{"fontconfig\t21401", "env\tLANG\tC.UTF-8", "unset\tFC_LANG"};

TEST(FontCache, ReadsBackEveryFieldOfTheAnswersWhileAllItWatchesHolds)
{
    TempDir dir;
    const std::string configuration = OldFile(dir, "fonts.conf");
    const FontAnswers answers{
        {FontRequest{"verdana", 400, false}, FontFile{OldFile(dir, "regular.ttf"), 0, false}},
        {FontRequest{"verdana", 700, true}, FontFile{OldFile(dir, "collection with spaces.ttc"), 3, false}},
        {FontRequest{"", 0, false}, FontFile{OldFile(dir, "regular.ttf"), 0, true}},
    };
    const std::string cache = dir.MakeDir("cache") + "/tavilon/fonts";
    ASSERT_TRUE(WriteFontCache(cache, kFacts, {configuration, dir / "user.conf"}, answers, NowNs()));
    EXPECT_EQ(ReadFontCache(cache, kFacts), answers);

    // Other facts, fewer or more of them.
    EXPECT_EQ(ReadFontCache(cache, {"fontconfig\t21500", kFacts[1], kFacts[2]}), std::nullopt);
    EXPECT_EQ(ReadFontCache(cache, {kFacts[0], kFacts[1]}), std::nullopt);
    EXPECT_EQ(ReadFontCache(cache, {kFacts[0], kFacts[1], kFacts[2], "unset\tLC_ALL"}), std::nullopt);
    // A watched file that was missing is there now.
    OldFile(dir, "user.conf");
    EXPECT_EQ(ReadFontCache(cache, kFacts), std::nullopt);
}

struct Unwritable {
    const char* name;
    std::function<void(std::vector<std::string>& facts, std::vector<std::string>& watched, FontAnswers& answers,
                       std::string& cache, const TempDir& dir)>
        make;
};

void PrintTo(const Unwritable& c, std::ostream* out) { *out << c.name; }

class FontCacheUnwritable : public testing::TestWithParam<Unwritable> {};

// Written, these would be read back as other answers, or as answers of a version of a file
// that fontconfig may not have read. The cache's own folder is made, but not the user's cache
// folder: a home without one may be one on its way out.
TEST_P(FontCacheUnwritable, WritesNothing)
{
    TempDir dir;
    std::vector<std::string> facts = kFacts;
    std::vector<std::string> watched{OldFile(dir, "fonts.conf")};
    FontAnswers answers{{FontRequest{"verdana", 400, false}, FontFile{OldFile(dir, "regular.ttf"), 0, false}}};
    std::string cache = dir.MakeDir("cache") + "/tavilon/fonts";
    GetParam().make(facts, watched, answers, cache, dir);
    EXPECT_FALSE(WriteFontCache(cache, facts, watched, answers, NowNs()));
    EXPECT_FALSE(fs::exists(fs::path(cache).parent_path())) << cache;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontCacheUnwritable,
    testing::Values(
        Unwritable{"TabInAFace",
                   [](auto&, auto&, FontAnswers& answers, auto&, auto&) {
                       answers[FontRequest{"odd\tface", 400, false}] = answers.begin()->second;
                   }},
        Unwritable{"LineBreakInAFact", [](auto& facts, auto&, auto&, auto&, auto&) { facts[1] = "env\tLANG\ta\nb"; }},
        Unwritable{"LineBreakInAPath", [](auto&, std::vector<std::string>& watched, auto&, auto&,
                                          const TempDir& dir) { watched.push_back(dir / "odd\nname.conf"); }},
        Unwritable{"WatchedFileChangedJustNow",
                   [](auto&, std::vector<std::string>& watched, auto&, auto&, const TempDir& dir) {
                       watched.push_back(dir.WriteFile("new.conf", "new"));
                   }},
        Unwritable{"FontFileChangedJustNow",
                   [](auto&, auto&, FontAnswers& answers, auto&, const TempDir& dir) {
                       answers.begin()->second.path = dir.WriteFile("new.ttf", "new");
                   }},
        Unwritable{"HomeWithoutACacheFolder",
                   [](auto&, auto&, auto&, std::string& cache, const TempDir& dir) {
                       cache = dir.MakeDir("home") + "/.cache/tavilon/fonts";
                   }}),
    [](const testing::TestParamInfo<Unwritable>& info) { return std::string(info.param.name); });

}
