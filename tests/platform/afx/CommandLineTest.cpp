/*
 * Checks how ParseCommandLineWords sorts the arguments after the program name into flags and plain
 * words.
 */
#include "platform/afx/CommandLineInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Collects the words as they arrive; "/" is a flag only before "path".
class Collector : public CCommandLineInfo {
public:
    void ParseParam(const char* param, BOOL flag, BOOL last) override
    {
        // A leading "!" marks a flag and a trailing "." the last word.
        words.push_back(std::string(flag ? "!" : "") + param + (last ? "." : ""));
    }
    BOOL IsSlashFlag(const char* word) const override { return std::strcmp(word, "path") == 0; }

    std::vector<std::string> words;
};
}

TEST(CommandLineWords, LoseOneLeadingDashOrAKeywordsSlash)
{
    // Up to two dashes come off: "--PATH" gives PATH, "---x" gives -x, and a lone "-" an empty
    // flag.
    const char* argv[] = {"tavilon", "-path", "--PATH", "/path", "/home/u/Pictures", "-", "---x", "plain", "/"};
    Collector info;
    ParseCommandLineWords(static_cast<int>(std::size(argv)), argv, info);
    EXPECT_EQ(info.words,
              (std::vector<std::string>{"!path", "!PATH", "!path", "/home/u/Pictures", "!", "!-x", "plain", "/."}));
}

TEST(CommandLineWords, NoWordsCallNothing)
{
    const char* argv[] = {"tavilon"};
    Collector info;
    ParseCommandLineWords(1, argv, info);
    EXPECT_TRUE(info.words.empty());
}
