/*
 * Checks where the frame, its toolbar and the panes of its two nested splitters land on the
 * screen, and what is painted between them. AfxTest builds the frame anew for each test, so a test
 * may resize it at will. Positions are read back as screen rectangles or as framebuffer pixels,
 * once PumpUntilIdle has let layout and painting finish.
 */
#include "tests/platform/afx/TestFrame.h"

#include "platform/window/WndDC.h"

namespace {
using LayoutTest = AfxTest;

CRect OnScreen(const CWnd* wnd)
{
    CRect r;
    wnd->GetWindowRect(r);
    return r;
}

TEST_F(LayoutTest, TemplateMakesDocumentFrameAndViewsAndUpdatesEachViewOnce)
{
    const TestState& state = TheTestState();
    EXPECT_NE(dynamic_cast<CTestDoc*>(m_document), nullptr);
    // The template names CTestView too, but OnCreateClient fills the panes itself: one view in the
    // outer splitter, two in the inner.
    EXPECT_EQ(state.views, 3);
    EXPECT_EQ(state.initialUpdates, 3);
    EXPECT_EQ(Frame().Pane(1, 0)->GetDocument(), m_document);
    EXPECT_TRUE(Frame().IsWindowVisible());
    // The first pane is the active view and holds the focus.
    EXPECT_EQ(Frame().GetActiveView(), Frame().Tree());
    EXPECT_EQ(CWnd::GetFocus(), Frame().Tree());
}

// The frame's placements of the three view modes give the panes their places on the screen.
TEST_F(LayoutTest, FramePlacementPutsThePanesOnTheScreen)
{
    struct Case {
        const char* name;
        CRect frame;
        int treeWidth;
        int previewHeight;
        CRect picture;
        CRect preview;
    };
    const Case cases[] = {
        {"windowed", CRect(-4, -4, 1029, 773), 170, 94, CRect(178, 132, 1024, 768), CRect(178, 31, 1024, 125)},
        {"without tree", CRect(-12, -4, 1029, 773), 0, 94, CRect(0, 132, 1024, 768), CRect(0, 31, 1024, 125)},
        {"full screen", CRect(-12, -42, 1029, 773), 0, 0, CRect(0, 0, 1024, 768), CRect(0, -7, 1024, -7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sizes go in before SetWindowPos, whose resize lays the panes out with them. Full
        // screen: a top of -42, plus 4 of frame edge, 30 of toolbar, 1 of inner border and 7 of
        // bar, puts the picture at 0.
        Frame().m_wndOuter.SetColumnInfo(0, c.treeWidth, 0);
        Frame().m_wndInner.SetRowInfo(0, c.previewHeight, 0);
        Frame().SetWindowPos(nullptr, c.frame.left, c.frame.top, c.frame.Width(), c.frame.Height(), SWP_NOZORDER);
        PumpUntilIdle();
        EXPECT_EQ(OnScreen(Frame().Pane(1, 0)), c.picture);
        EXPECT_EQ(OnScreen(Frame().Pane(0, 0)), c.preview);
        EXPECT_EQ(OnScreen(Frame().Tree()).Width(), c.treeWidth);
    }
}

TEST_F(LayoutTest, WindowedToolbarStartsAtTheScreenCorner)
{
    const CRect toolBar = OnScreen(&ToolBar());
    // The frame's edge takes 4 pixels a side: -4 + 4 = 0 and 1029 - 4 = 1025.
    EXPECT_EQ(toolBar, CRect(0, 0, 1025, kToolBarHeight));
    EXPECT_EQ(OnScreen(Frame().Tree()), CRect(0, 30, 170, 769));
}

TEST_F(LayoutTest, EveryBarIsDrawnThroughOnDrawSplitter)
{
    // The layout of the frame's creation drew both bars; a paint draws them again.
    TheTestState().bars.clear();
    Frame().m_wndOuter.Invalidate();
    PumpUntilIdle();
    // Each bar is in its own splitter's client coordinates: 739 is 769 - 30, and 846 is 1024 -
    // 178.
    std::vector<std::pair<const CWnd*, CRect>> expected{
        {&Frame().m_wndOuter, CRect(170, 0, 177, 739)},
        {&Frame().m_wndInner, CRect(0, 94, 846, 101)},
    };
    EXPECT_EQ(TheTestState().bars, expected);
    for (int type : TheTestState().barTypes)
        EXPECT_EQ(type, CSplitterWnd::splitBar);
    // The bars show in the 3-D face colour, right where the panes end.
    const Surface& screen = Screen().Framebuffer();
    const std::uint32_t face = PixelFromColor(GetSysColor(COLOR_3DFACE));
    // Right and bottom edges are exclusive: the bar from 170 to 177 ends at pixel 176.
    for (const CPoint p : {CPoint(170, 400), CPoint(176, 400), CPoint(500, 125), CPoint(500, 131)})
        EXPECT_EQ(screen.Pixel(p.x, p.y), face) << p.x << "," << p.y;
    EXPECT_EQ(screen.Pixel(169, 400), PixelFromColor(RGB(255, 255, 255)));
    EXPECT_EQ(screen.Pixel(500, 132), PixelFromColor(RGB(255, 255, 255)));
}

// Parts other than plain bars get sunken edges.
TEST_F(LayoutTest, BordersAndBoxesAreDrawnSunken)
{
    CClientDC dc(&Frame().m_wndOuter);
    // The qualified call goes past CRecordingSplitter's override, which would turn the border into
    // a plain bar.
    Frame().m_wndOuter.CSplitterWnd::OnDrawSplitter(&dc, CSplitterWnd::splitBorder, CRect(300, 300, 310, 310));
    PumpUntilIdle();
    CPoint origin = Frame().m_wndOuter.ClientRectOnScreen().TopLeft();
    const Surface& screen = Screen().Framebuffer();
    EXPECT_EQ(screen.Pixel(origin.x + 300, origin.y + 300), PixelFromColor(GetSysColor(COLOR_3DSHADOW)));
    EXPECT_EQ(screen.Pixel(origin.x + 309, origin.y + 309), PixelFromColor(GetSysColor(COLOR_3DHILIGHT)));
    EXPECT_EQ(screen.Pixel(origin.x + 305, origin.y + 305), PixelFromColor(GetSysColor(COLOR_3DFACE)));
}
}

namespace {
// Only what the framework made from a run-time class is deleted with its window.
TEST_F(LayoutTest, ViewsMadeByTheCallerOutliveTheirWindow)
{
    CTestView own;
    ASSERT_TRUE(own.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &Frame(), 1234));
    // The view is a local object, so deleting it with its window would be an error; it must stay
    // readable below.
    EXPECT_TRUE(own.DestroyWindow());
    EXPECT_EQ(own.GetSafeHwnd(), nullptr);
    EXPECT_EQ(TheTestState().views, 4);
}
}
