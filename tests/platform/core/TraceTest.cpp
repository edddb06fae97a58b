#include "platform/core/Trace.h"

#include <gtest/gtest.h>

namespace {
constexpr unsigned Bit(TraceArea area) { return static_cast<unsigned>(area); }
constexpr unsigned kAll = Bit(TraceArea::Jobs) | Bit(TraceArea::ReadAhead) | Bit(TraceArea::Present) |
                          Bit(TraceArea::Tree);

struct ParseCase {
    const char* value;
    unsigned areas;
};
constexpr ParseCase kParse[] = {
    {nullptr, 0},
    {"", 0},
    {"jobs", Bit(TraceArea::Jobs)},
    {"tree", Bit(TraceArea::Tree)},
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
    Trace(TraceArea::Jobs, "%s", std::string(5000, 'x').c_str());
    const std::string written = testing::internal::GetCapturedStderr();
    const std::string first = "tavilon: readahead: slot used: /p/a.jpg\n";
    ASSERT_EQ(written.substr(0, first.size()), first);
    const std::string second = written.substr(first.size());
    EXPECT_EQ(second.rfind("tavilon: jobs: xxx", 0), 0u) << second.substr(0, 40);
    EXPECT_EQ(second.find('\n'), second.size() - 1);
}
