// The commands' enable rules, the toolbar, and the command keys.
#include "tests/support/app/AppTest.h"

#include "frame/CommandIds.h"
#include "platform/afx/FrameWnd.h"

#include <set>

namespace {
// ID_APP_EXIT is left out because it has no rule to vary: EnableRules expects it enabled in every
// case.
const UINT kCommands[] = {ID_FULL_SCREEN, ID_NEXT_PICTURE,    ID_PREVIOUS_PICTURE, ID_INFO,
                          ID_TOGGLE_TREE, ID_START_AUTO_SHOW, ID_STOP_AUTO_SHOW,   ID_DELETE_PICTURE};

// Gives -1 for a command without a button. EnableRules relies on that to skip such commands; the
// other callers use the index unchecked and so must ask for a command that is on the bar.
int ToolBarIndexOf(const CToolBar& toolBar, UINT id)
{
    for (int i = 0; i < toolBar.GetCount(); ++i)
        if (toolBar.GetButton(i).idCommand == static_cast<int>(id))
            return i;
    return -1;
}

// GetItemRect answers in the toolbar's own coordinates, while the clicks are given in the
// screen's, hence the conversion before the middle is taken.
CPoint ButtonCentre(const CMainFrame& frame, UINT id)
{
    CRect r = frame.m_wndToolBar.GetItemRect(ToolBarIndexOf(frame.m_wndToolBar, id));
    frame.m_wndToolBar.ClientToScreen(r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
}

TEST_F(AppTest, EnableRules)
{
    // The enabled set is complete: a command of kCommands that is not named must be disabled. A
    // single picture can be stepped but not shown automatically, which takes two. While the show
    // runs, stop takes the place of start, and info and delete are disabled.
    struct {
        const char* name;
        int count;
        std::vector<std::string> words;
        std::set<UINT> enabled;
    } cases[] = {
        {"no pictures", 0, {}, {ID_INFO}},
        {"one picture",
         1,
         {},
         {ID_FULL_SCREEN, ID_NEXT_PICTURE, ID_PREVIOUS_PICTURE, ID_INFO, ID_TOGGLE_TREE, ID_DELETE_PICTURE}},
        {"two pictures",
         2,
         {},
         {ID_FULL_SCREEN, ID_NEXT_PICTURE, ID_PREVIOUS_PICTURE, ID_INFO, ID_TOGGLE_TREE, ID_START_AUTO_SHOW,
          ID_DELETE_PICTURE}},
        {"show running",
         2,
         {"autoshow"},
         {ID_FULL_SCREEN, ID_NEXT_PICTURE, ID_PREVIOUS_PICTURE, ID_TOGGLE_TREE, ID_STOP_AUTO_SHOW}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithPictures(c.count, c.words);
        const CToolBar& toolBar = Frame().m_wndToolBar;
        for (UINT id : kCommands) {
            const bool enabled = c.enabled.count(id) != 0;
            EXPECT_EQ(Frame().IsCommandEnabled(id) != 0, enabled) << id;
            // The toolbar shows the same after the idle update.
            if (const int index = ToolBarIndexOf(toolBar, id); index >= 0) {
                EXPECT_EQ((toolBar.GetButton(index).fsState & TBSTATE_ENABLED) != 0, enabled) << id;
            }
        }
        EXPECT_TRUE(Frame().IsCommandEnabled(ID_APP_EXIT));
        TearDown();
    }
}

TEST_F(AppTest, ToolBarHoldsFourteenItemsWithTheStartStopSlot)
{
    StartWithPictures(2);
    const CToolBar& toolBar = Frame().m_wndToolBar;
    // Eight command numbers with 0 for each of the six separators. Raw numbers are compared, so a
    // changed command number or a changed order fails here even where the names still agree.
    const std::vector<int> stopped = {32773, 0, 32780, 0, 32776, 0, 32792, 0, 32784, 0, 32775, 32774, 0, 57665};
    std::vector<int> commands;
    for (int i = 0; i < toolBar.GetCount(); ++i)
        commands.push_back(toolBar.GetButton(i).idCommand);
    EXPECT_EQ(commands, stopped);

    // Ctrl+A starts the show and Ctrl+S stops it. Start and stop share one slot, so the button is
    // exchanged in place and the count must stay 14; a button added or left behind would shift
    // those after it.
    CtrlKey('A');
    ASSERT_EQ(toolBar.GetCount(), 14);
    EXPECT_EQ(toolBar.GetButton(kStartStopSlot).idCommand, static_cast<int>(ID_STOP_AUTO_SHOW));
    EXPECT_EQ(toolBar.GetButton(kStartStopSlot).iBitmap, kStopImage);
    CtrlKey('S');
    ASSERT_EQ(toolBar.GetCount(), 14);
    EXPECT_EQ(toolBar.GetButton(kStartStopSlot).idCommand, static_cast<int>(ID_START_AUTO_SHOW));
    EXPECT_EQ(toolBar.GetButton(kStartStopSlot).iBitmap, kStartImage);
}

TEST_F(AppTest, TreeButtonIsPressedWhileTheTreeIsHidden)
{
    StartWithPictures(2);
    // The button's sense is the reverse of m_bTreeShown: pressed means hidden. The index is looked
    // up at each call, so the check holds wherever the button stands.
    const auto pressed = [this] {
        const CToolBar& toolBar = Frame().m_wndToolBar;
        return (toolBar.GetButton(ToolBarIndexOf(toolBar, ID_TOGGLE_TREE)).fsState & TBSTATE_CHECKED) != 0;
    };
    EXPECT_FALSE(pressed());
    Key(VK_F12);
    EXPECT_FALSE(Frame().m_bTreeShown);
    EXPECT_TRUE(pressed());
    // The tree stays hidden in full screen and the button with it.
    Key(VK_F11);
    EXPECT_TRUE(pressed());
    // Leaving full screen does not bring the tree back by itself; the F12 that follows does.
    Key(VK_F11);
    Key(VK_F12);
    EXPECT_TRUE(Frame().m_bTreeShown);
    EXPECT_FALSE(pressed());
}

TEST_F(AppTest, InfoKeyEmptiesTheListUnlessTheShowRuns)
{
    StartWithPictures(3, {"autoshow"});
    // The info command is disabled while the show runs, so its key must leave all three pictures
    // listed.
    Key(VK_F1);
    EXPECT_EQ(Frame().m_nCount, 3);
    EXPECT_TRUE(Frame().m_bHavePictures);

    // With the show stopped, F1 is accepted. Space steps first, so the list is emptied after a
    // move and m_nCurrent has to be set back.
    CtrlKey('S');
    Key(VK_SPACE);
    Key(VK_F1);
    EXPECT_EQ(Frame().m_nCount, 0);
    EXPECT_EQ(Frame().m_Pictures.GetSize(), 0);
    EXPECT_EQ(Frame().m_nCurrent, 0);
    EXPECT_FALSE(Frame().m_bHavePictures);
    EXPECT_TRUE(View().m_strPath.IsEmpty());
    for (UINT id : {ID_NEXT_PICTURE, ID_PREVIOUS_PICTURE, ID_DELETE_PICTURE})
        EXPECT_FALSE(Frame().IsCommandEnabled(id)) << id;
}

TEST_F(AppTest, ToolBarButtonsRunTheirCommands)
{
    StartWithPictures(3);
    screen->Click(InputEvent::Left, ButtonCentre(Frame(), ID_NEXT_PICTURE));
    Pump();
    EXPECT_EQ(Shown(), 2);
    screen->Click(InputEvent::Left, ButtonCentre(Frame(), ID_PREVIOUS_PICTURE));
    Pump();
    // Later than a double click.
    PumpFor(1000);
    // Previous wraps round at the first picture: the clicks lead from 1 to 2, back to 1, and now
    // to 3.
    screen->Click(InputEvent::Left, ButtonCentre(Frame(), ID_PREVIOUS_PICTURE));
    Pump();
    EXPECT_EQ(Shown(), 3);
    screen->Click(InputEvent::Left, ButtonCentre(Frame(), ID_APP_EXIT));
    Pump();
    // The main window is gone after this click, so it has to be the last one.
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}
