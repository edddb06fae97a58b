// Keys and mouse buttons in the picture view: they step through the list, mark a picture in
// the strip, pan a panorama, and switch between the window and full screen.
#include "tests/support/app/AppTest.h"

#include "tree/SelectionView.h"

#include <functional>

namespace {
struct KeyCase {
    const char* name;
    int count;
    bool fullScreen;
    bool panorama;
    std::vector<UINT> keys;
    int current;  // index
    int shown;    // picture number
    int panX;
    int windowed;
};

const KeyCase kKeys[] = {
    {"right marks the next", 5, false, false, {VK_RIGHT}, 1, 1, 0, 1},
    {"up marks the next", 5, false, false, {VK_UP}, 1, 1, 0, 1},
    {"left marks the last", 5, false, false, {VK_LEFT}, 4, 1, 0, 1},
    {"down marks the last", 5, false, false, {VK_DOWN}, 4, 1, 0, 1},
    {"enter shows the marked one", 5, false, false, {VK_RIGHT, VK_RIGHT, VK_RETURN}, 2, 3, 0, 1},
    {"backspace shows the last", 5, false, false, {VK_BACK}, 4, 5, 0, 1},
    {"space shows the next", 5, false, false, {VK_SPACE}, 1, 2, 0, 1},
    {"a letter shows the next", 5, false, false, {'K'}, 1, 2, 0, 1},
    {"shift shows the next", 5, false, false, {VK_SHIFT}, 1, 2, 0, 1},
    {"escape, ctrl and F4 do nothing", 5, false, false, {VK_ESCAPE, VK_CONTROL, VK_F4}, 0, 1, 0, 1},
    {"one picture does not move", 1, false, false, {VK_RIGHT, VK_LEFT, VK_SPACE, VK_BACK, VK_RETURN}, 0, 1, 0, 1},
    {"full screen: right shows the next", 5, true, false, {VK_RIGHT}, 1, 2, 0, 0},
    {"full screen: up shows the next", 5, true, false, {VK_UP}, 1, 2, 0, 0},
    {"full screen: left shows the last", 5, true, false, {VK_LEFT}, 4, 5, 0, 0},
    {"full screen: down shows the last", 5, true, false, {VK_DOWN}, 4, 5, 0, 0},
    {"full screen: backspace shows the last", 5, true, false, {VK_BACK}, 4, 5, 0, 0},
    {"full screen: escape returns to the window", 5, true, false, {VK_ESCAPE}, 0, 1, 0, 1},
    {"panorama: right pans", 3, true, true, {VK_RIGHT}, 0, 1, 70, 0},
    {"panorama: left pans back", 3, true, true, {VK_RIGHT, VK_RIGHT, VK_LEFT}, 0, 1, 70, 0},
    {"panorama: space shows the next", 3, true, true, {VK_SPACE}, 1, 2, 0, 0},
    {"panorama: backspace shows the last", 3, true, true, {VK_BACK}, 2, 3, 0, 0},
};
}

TEST_F(AppTest, KeysInThePictureView)
{
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        // Panoramas of 8 : 1 stay at their size on the screen and reach past it.
        StartWithPictures(
            c.count, c.fullScreen ? std::vector<std::string>{"viewmode", "fullscreen"} : std::vector<std::string>{},
            c.panorama ? 2400 : 64, c.panorama ? 300 : 48);
        // In the window the tree has the keys until the picture view is clicked; in full
        // screen the view has them from the start.
        if (!c.fullScreen)
            Click(InputEvent::Left, ViewCentre());
        for (UINT key : c.keys)
            Key(key);
        EXPECT_EQ(Frame().m_nCurrent, c.current);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(View().m_nPanX, c.panX);
        EXPECT_EQ(Frame().m_bWindowed, c.windowed);
        TearDown();
    }
}

TEST_F(AppTest, MouseInThePictureView)
{
    const auto right = [this] { screen->Click(InputEvent::Right, ViewCentre()); };
    const auto middle = [this] { screen->Click(InputEvent::Middle, ViewCentre()); };
    const auto doubleClick = [this] {
        screen->Click(InputEvent::Left, ViewCentre());
        screen->Click(InputEvent::Left, ViewCentre());
    };
    const auto wheel = [this](int notches) { return [this, notches] { screen->Wheel(ViewCentre(), notches); }; };
    struct {
        const char* name;
        int count;
        std::vector<std::function<void()>> actions;
        int current;
        int shown;
        int windowed;
    } cases[] = {
        {"right button shows the next", 5, {right}, 1, 2, 1},
        {"middle button shows the last", 5, {middle}, 4, 5, 1},
        {"the wheel moves the index only", 5, {wheel(1), wheel(1)}, 2, 1, 1},
        {"backwards too", 5, {wheel(-1)}, 4, 1, 1},
        {"a delta of 240 is one step", 5, {wheel(2)}, 1, 1, 1},
        {"double click after the wheel shows that picture in full screen",
         5,
         {wheel(1), wheel(1), doubleClick},
         2,
         3,
         0},
        {"double click in full screen returns", 5, {doubleClick, doubleClick}, 0, 1, 1},
        {"no wheel in full screen", 5, {doubleClick, wheel(1)}, 0, 1, 0},
        {"no wheel with one picture", 1, {wheel(1), right, middle}, 0, 1, 1},
        {"nothing without pictures", 0, {right, middle, wheel(1), doubleClick}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithPictures(c.count);
        for (const auto& action : c.actions) {
            action();
            Pump();
        }
        EXPECT_EQ(Frame().m_nCurrent, c.current);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Frame().m_bWindowed, c.windowed);
        TearDown();
    }
}

// The tree holds the focus at the start; its navigation keys step the pictures and hand the
// focus to the picture view, its other keys stay in the tree.
TEST_F(AppTest, TreeHandsNavigationKeysOn)
{
    WritePictures(3);
    ASSERT_TRUE(Start({"path", "$DIR"}));
    ASSERT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(Frame().m_pSelectionView));
    Key('K');
    EXPECT_EQ(Shown(), 1);
    Key(VK_SPACE);
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&View()));
    Key('K');
    EXPECT_EQ(Shown(), 3);
}
