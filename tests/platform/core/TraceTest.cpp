/*
 * Checks how the debug variable is turned into a set of areas, and what the trace functions write
 * to stderr. Whether stages are written is process-wide state set by StartTrace, so the test that
 * turns it on also turns it off again.
 */
#include "platform/core/Trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
constexpr unsigned Bit(TraceArea area) { return static_cast<unsigned>(area); }
// Lists the areas by hand: an area added to the enum must be added here too, or the "all" cases no
// longer match.
constexpr unsigned kAll = Bit(TraceArea::Jobs) | Bit(TraceArea::ReadAhead) | Bit(TraceArea::Present) |
                          Bit(TraceArea::Tree) | Bit(TraceArea::Start);

struct ParseCase {
    const char* value;
    unsigned areas;
};
constexpr ParseCase kParse[] = {
    {nullptr, 0},
    {"", 0},
    {"jobs", Bit(TraceArea::Jobs)},
    {"tree", Bit(TraceArea::Tree)},
    {"start", Bit(TraceArea::Start)},
    {"start,jobs", Bit(TraceArea::Start) | Bit(TraceArea::Jobs)},
    {"jobs,present", Bit(TraceArea::Jobs) | Bit(TraceArea::Present)},
    {"readahead,tree,jobs", Bit(TraceArea::ReadAhead) | Bit(TraceArea::Tree) | Bit(TraceArea::Jobs)},
    {"all", kAll},
    {"present,all", kAll},
    // Unknown words, empty ones and other spellings name nothing; the known words still count.
    {"colour,jobs,,Present,jobsx, tree", Bit(TraceArea::Jobs)},
    {",", 0},
    {"al", 0},
};
}

TEST(Trace, AreasOfTheVariable)
{
    for (const ParseCase& c : kParse) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        EXPECT_EQ(ParseTraceAreas(c.value), c.areas);
    }
}

TEST(Trace, OneLineWithTheAreaPrefixEvenWhenCutShort)
{
    testing::internal::CaptureStderr();
    Trace(TraceArea::ReadAhead, "slot used: %s", "/p/a.jpg");
    // Far longer than a usual line, so it may be cut, but the newline must survive.
    Trace(TraceArea::Jobs, "%s", std::string(5000, 'x').c_str());
    const std::string written = testing::internal::GetCapturedStderr();
    const std::string first = "tavilon: readahead: slot used: /p/a.jpg\n";
    ASSERT_EQ(written.substr(0, first.size()), first);
    const std::string second = written.substr(first.size());
    EXPECT_EQ(second.rfind("tavilon: jobs: xxx", 0), 0u) << second.substr(0, 40);
    // The first newline is also the last byte, so the text ends there and is a single line.
    EXPECT_EQ(second.find('\n'), second.size() - 1);
}

// A stage is written the first time it is reached, with the milliseconds since the process
// began; a new start writes its own.
TEST(Trace, EachStageOnceAStart)
{
    setenv("TAVILON_DEBUG", "start", 1);
    StartTrace();
    testing::internal::CaptureStderr();
    TraceStage("window created");
    TraceStage("first present");
    TraceStage("window created");
    // Forgets the stages reached so far: "first present" is written again, while the repeated
    // "window created" above is not. That makes three lines in all.
    StartTrace();
    TraceStage("first present");
    const std::string written = testing::internal::GetCapturedStderr();
    unsetenv("TAVILON_DEBUG");
    // Reads the now unset variable, so that later tests in this process run without stage output.
    StartTrace();
    const std::string line = "tavilon: start: [a-z ]+ at [0-9]+\\.[0-9] ms\n";
    EXPECT_TRUE(testing::internal::RE::FullMatch(written, line + line + line)) << written;
    EXPECT_EQ(written.find("tavilon: start: window created at "), 0u) << written;
    // The first and last match are both at 0, so this stage appears once; differing positions
    // below show that the other appears twice.
    EXPECT_EQ(written.rfind("tavilon: start: window created at "), 0u) << written;
    EXPECT_NE(written.find("tavilon: start: first present at "), written.rfind("tavilon: start: first present at "));
}
