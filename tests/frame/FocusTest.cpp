// Which pane takes the keys and whether the pointer shows, in each view mode however it was
// reached; full screen is left by Escape and F11 also when no picture is left to show.
#include "tests/support/app/AppTest.h"

#include "platform/window/MessageBox.h"

#include <functional>

namespace {
// The picture view's place with both the tree and the strip on the screen. A view that came back
// without the tree would begin at x = 0 instead of 178.
const CRect kWindowedView(178, 132, 1024, 768);

struct ModeCase {
    const char* name;
    std::vector<std::string> words;
    std::vector<UINT> keys;  // pressed before any click
    int windowed;
};

// Every case ends with the tree off the screen, by the command line or by keys. In the last one
// F12 hides it, and the two F11 go into full screen and out again without bringing it back.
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
        // Only the focused pane gets the key. In the picture view K steps from the first picture
        // to the second; a hidden tree holding the focus would swallow it and leave 1 shown.
        Key('K');
        EXPECT_EQ(Shown(), 2);
        TearDown();
    }
}

TEST_F(AppTest, FullScreenIsLeftWithoutPictures)
{
    // An ASSERT that fails inside these lambdas leaves only the lambda. The loop therefore checks
    // the mode and the pointer itself before it presses the key.
    const auto emptyFolder = [this] {
        WritePictures(0);
        ASSERT_TRUE(Start({"path", "$DIR", "viewmode", "fullscreen"}));
    };
    const auto missingFolder = [this] { ASSERT_TRUE(Start({"path", home / "gone", "viewmode", "fullscreen"})); };
    const auto lastDeleted = [this] {
        StartWithPictures(1, {"viewmode", "fullscreen"});
        // Queued before the key, because the question comes up and is answered while
        // Key(VK_DELETE) runs.
        screen->QueueMessageBoxAnswer(IDYES);
        Key(VK_DELETE);
        ASSERT_EQ(Frame().m_nCount, 0);
    };
    // Reaches the same state with files still in the folder: F1 empties the list, not the disk.
    const auto infoScreen = [this] {
        StartWithPictures(2, {"viewmode", "fullscreen"});
        Key(VK_F1);
        ASSERT_TRUE(Frame().m_bInfoShown);
    };
    struct {
        const char* name;
        std::function<void()> reach;
        UINT key;
    } cases[] = {
        {"started on an empty folder, Escape", emptyFolder, VK_ESCAPE},
        {"started on an empty folder, F11", emptyFolder, VK_F11},
        {"started on a missing folder, Escape", missingFolder, VK_ESCAPE},
        {"the last picture deleted, Escape", lastDeleted, VK_ESCAPE},
        {"the last picture deleted, F11", lastDeleted, VK_F11},
        {"the info screen opened, F11", infoScreen, VK_F11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.reach();
        ASSERT_EQ(Frame().m_bWindowed, 0);
        ASSERT_FALSE(screen->CursorVisible());
        Key(c.key);
        EXPECT_EQ(Frame().m_bWindowed, 1);
        EXPECT_TRUE(screen->CursorVisible());
        // The view must make room for the tree and the strip again, although the program may never
        // have shown them in this run.
        EXPECT_EQ(View().ClientRectOnScreen(), kWindowedView);
        // Without pictures there is no way back into full screen.
        Key(VK_F11);
        EXPECT_EQ(Frame().m_bWindowed, 1);
        TearDown();
    }
}

TEST_F(AppTest, PointerShowsExactlyInTheWindowWhateverTheWords)
{
    // The last viewmode word decides. Two fullscreen words must still hide the pointer only once:
    // if each hiding counted, the single F11 of the fourth case would not bring it back.
    struct {
        std::vector<std::string> words;
        std::vector<UINT> keys;
        int windowed;
    } cases[] = {
        {{"viewmode", "fullscreen", "viewmode", "browserview"}, {}, 1},
        {{"viewmode", "fullscreen", "viewmode", "withpreview"}, {}, 1},
        {{"viewmode", "fullscreen", "viewmode", "fullscreen"}, {}, 0},
        {{"viewmode", "fullscreen", "viewmode", "fullscreen"}, {VK_F11}, 1},
        {{"viewmode", "fullscreen", "viewmode", "withpreview"}, {VK_F11, VK_F11}, 1},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& word : c.words)
            line += word + " ";
        SCOPED_TRACE(line + "and " + std::to_string(c.keys.size()) + " times F11");
        StartWithPictures(2, c.words);
        for (UINT key : c.keys)
            Key(key);
        ASSERT_EQ(Frame().m_bWindowed, c.windowed);
        // Compared for equality, so a pointer left visible in full screen fails as well as one
        // missing in the window.
        EXPECT_EQ(screen->CursorVisible(), c.windowed == 1);
        TearDown();
    }
}
