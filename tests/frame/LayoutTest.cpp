// Where the window, its toolbar and its panes lie on a 1024 x 768 screen in each view mode.
#include "tests/support/app/AppTest.h"

#include "strip/PreView.h"
#include "tree/SelectionView.h"

namespace {
CRect WindowRect(const CWnd& wnd)
{
    CRect r;
    wnd.GetWindowRect(r);
    return r;
}

struct LayoutCase {
    const char* name;
    std::vector<UINT> keys;
    CRect frame;  // x, y, width, height
    int treeWidth;
    int preViewHeight;
    CRect pictureView;  // on the screen
    int toolBarX;       // inside the frame
    bool cursorShown;
};

// The frame reaches past the screen so that its borders lie outside. With the tree it spans x from
// -4 to -4 + 1033 = 1029; without it the left edge moves to -12 and the width grows by 8, so the
// right edge stays. The toolbar then starts 8 further in and still meets the screen's corner. In
// full screen the top rises to -42, which takes the toolbar off the screen.
const LayoutCase kLayouts[] = {
    {"windowed with tree", {}, CRect(-4, -4, 1033, 777), 170, 94, CRect(178, 132, 1024, 768), 0, true},
    {"windowed without tree", {VK_F12}, CRect(-12, -4, 1041, 777), 0, 94, CRect(0, 132, 1024, 768), 8, true},
    {"full screen", {VK_F11}, CRect(-12, -42, 1041, 815), 0, 0, CRect(0, 0, 1024, 768), 0, false},
    {"full screen left again",
     {VK_F11, VK_F11},
     CRect(-4, -4, 1033, 777),
     170,
     94,
     CRect(178, 132, 1024, 768),
     0,
     true},
    {"full screen left without tree",
     {VK_F12, VK_F11, VK_F11},
     CRect(-12, -4, 1041, 777),
     0,
     94,
     CRect(0, 132, 1024, 768),
     8,
     true},
};
}

TEST_F(AppTest, EachViewModePlacesWindowAndPanes)
{
    StartWithPictures(2);
    EXPECT_EQ(Frame().GetStyle() & WS_CAPTION, 0u);
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        // Brings each case back to the window with the tree, whatever the last one left. Full
        // screen is left first, since F12 is pressed only in the windowed view.
        while (!Frame().m_bWindowed || !Frame().m_bTreeShown)
            Key(Frame().m_bWindowed ? VK_F12 : VK_F11);
        for (UINT key : c.keys)
            Key(key);

        const CRect frame = WindowRect(Frame());
        // Packed as left, top, width and height, as the table has it.
        EXPECT_EQ(CRect(frame.left, frame.top, frame.Width(), frame.Height()), c.frame);
        EXPECT_EQ(WindowRect(*Frame().m_pSelectionView).Width(), c.treeWidth);
        EXPECT_EQ(WindowRect(*Frame().m_pPreView).Height(), c.preViewHeight);
        EXPECT_EQ(View().ClientRectOnScreen(), c.pictureView);
        EXPECT_EQ(View().VisibleClientRect(), c.pictureView);

        CRect toolBar = WindowRect(Frame().m_wndToolBar);
        Frame().ScreenToClient(toolBar);
        EXPECT_EQ(toolBar.left, c.toolBarX);
        EXPECT_EQ(toolBar.top, 0);
        EXPECT_EQ(screen->CursorVisible(), c.cursorShown);
        // In the windowed views the toolbar lies on the screen's top edge from its left corner.
        if (c.cursorShown) {
            EXPECT_EQ(WindowRect(Frame().m_wndToolBar).TopLeft(), CPoint(0, 0));
        }
    }
}

TEST_F(AppTest, FullScreenNeedsPictures)
{
    WritePictures(0);
    ASSERT_TRUE(Start({"path", "$DIR"}));
    // Without pictures the full screen command is disabled, so the key must change neither mode
    // nor pointer.
    Key(VK_F11);
    EXPECT_EQ(Frame().m_bWindowed, 1);
    EXPECT_TRUE(screen->CursorVisible());
}
