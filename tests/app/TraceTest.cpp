// The trace that TAVILON_DEBUG asks for, as the program writes it while it starts and steps.
#include "tests/support/app/AppTest.h"

#include <cstdlib>

namespace {
struct TraceCase {
    const char* value;  // null: unset
    std::vector<const char*> written;
    std::vector<const char*> notWritten;
};
// Unset comes last, so that the tests after these run untraced.
const TraceCase kTrace[] = {
    {"jobs,present",
     {"tavilon: jobs: decode begun inline: ", "tavilon: jobs: decode finished in ", "tavilon: present: "},
     {"tavilon: tree: ", "tavilon: readahead: "}},
    {"all", {"tavilon: jobs: ", "tavilon: present: ", "tavilon: tree: filled with ", "tavilon: readahead: "}, {}},
    // The stages of the start, with the milliseconds since the process began (the fonts are
    // made once a process, here by the cases before).
    {"start",
     {"tavilon: start: settings read at ", "tavilon: start: tree's first listing at ",
      "tavilon: start: first listing of the folder at ", "tavilon: start: first picture decode begun at ",
      "tavilon: start: first picture decode done at ", "tavilon: start: first preview decode begun at ",
      "tavilon: start: first present at ", "tavilon: start: start done at "},
     {"tavilon: jobs: ", "tavilon: present: "}},
    {nullptr, {}, {"tavilon"}},
};
}

TEST_F(AppTest, TraceWrittenForTheAreasAsked)
{
    WritePictures(3);
    for (const TraceCase& c : kTrace) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("TAVILON_DEBUG", c.value, 1);
        else
            unsetenv("TAVILON_DEBUG");
        WriteSettings();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Start({"path", "$DIR"}));
        Key(VK_SPACE);
        const std::string errors = testing::internal::GetCapturedStderr();
        // Each begins a line.
        for (const char* line : c.written)
            EXPECT_NE(("\n" + errors).find(std::string("\n") + line), std::string::npos) << line << " in:\n" << errors;
        for (const char* line : c.notWritten)
            EXPECT_EQ(errors.find(line), std::string::npos) << line << " in:\n" << errors;
        if (!c.value) {
            EXPECT_EQ(errors, "");
        }
        TearDown();
    }
}
