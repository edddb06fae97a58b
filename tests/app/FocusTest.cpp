// Which pane takes the keys in each view mode, however it was reached.
#include "tests/support/app/AppTest.h"

namespace {
struct ModeCase {
    const char* name;
    std::vector<std::string> words;
    std::vector<UINT> keys;  // pressed before any click
    int windowed;
};

// Each row ends with the tree off the screen. In the last one F12 hides it, the first F11 enters
// full screen and the second leaves it, and the tree has to stay hidden.
const ModeCase kModes[] = {
    {"started in full screen", {"viewmode", "fullscreen"}, {}, 0},
    {"started without the tree", {"viewmode", "withpreview"}, {}, 1},
    {"full screen by F11", {}, {VK_F11}, 0},
    {"the tree hidden by F12", {}, {VK_F12}, 1},
    {"full screen left without the tree", {}, {VK_F12, VK_F11, VK_F11}, 1},
};
}

// The tree takes only the keys that step; a letter tells whether it still has the focus.
TEST_F(AppTest, APaneOffTheScreenNeverHoldsTheKeys)
{
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        StartWithPictures(3, c.words);
        for (UINT key : c.keys)
            Key(key);
        ASSERT_EQ(Frame().m_bWindowed, c.windowed);
        EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&View()));
        // The picture view answers a letter with the next picture, so 1 becomes 2; had the tree
        // kept the focus, 1 would still be shown.
        Key('K');
        EXPECT_EQ(Shown(), 2);
        TearDown();
    }
}
