#include "tests/platform/afx/TestFrame.h"

#include "platform/afx/ToolTip.h"
#include "platform/window/Screen.h"
#include "platform/window/WndDC.h"

namespace {
using ToolTipTest = AfxTest;

// Where the tooltip of text shows for the pointer at point, and how it looks.
struct ExpectedTip {
    CRect area;
    Surface image;
};
ExpectedTip TipFor(CPoint pointer, const char* text)
{
    Surface image = RenderToolTip(text);
    return {PlaceToolTip(pointer, CSize(image.Width(), image.Height())), std::move(image)};
}

TEST_F(ToolTipTest, ToolbarButtonShowsTheTextAfterTheLineBreakAfterTheDelay)
{
    const CPoint pointer = ButtonCenter(0);
    const ExpectedTip tip = TipFor(pointer, "Full Screen (F11)");
    Screen().MouseMove(pointer);
    PumpUntilIdle();
    const Surface before = Capture(Screen().Framebuffer(), tip.area);

    PumpFor(kToolTipDelay - 50);
    EXPECT_TRUE(SamePixels(Capture(Screen().Framebuffer(), tip.area), before));
    PumpFor(100);
    EXPECT_TRUE(SamePixels(Capture(Screen().Framebuffer(), tip.area), tip.image));

    // Off the toolbar (no message tells the bar): the tooltip goes and leaves nothing behind.
    Screen().MouseMove(CPoint(600, 500));
    PumpFor(2 * kToolTipPoll);
    EXPECT_TRUE(SamePixels(Capture(Screen().Framebuffer(), tip.area), before));
}

TEST_F(ToolTipTest, ToolbarTooltipGoesWithAPressAndFollowsToTheNextButton)
{
    Screen().MouseMove(ButtonCenter(0));
    PumpFor(kToolTipDelay + 10);
    const ExpectedTip first = TipFor(ButtonCenter(0), "Full Screen (F11)");
    ASSERT_TRUE(SamePixels(Capture(Screen().Framebuffer(), first.area), first.image));

    // Another button: its own text after its own delay.
    Screen().MouseMove(ButtonCenter(2));
    PumpFor(kToolTipDelay + 10);
    const ExpectedTip second = TipFor(ButtonCenter(2), "Hide/View file tree (F12)");
    EXPECT_TRUE(SamePixels(Capture(Screen().Framebuffer(), second.area), second.image));

    Screen().ButtonDown(InputEvent::Left, ButtonCenter(2));
    PumpFor(kToolTipDelay + 10);
    EXPECT_FALSE(SamePixels(Capture(Screen().Framebuffer(), second.area), second.image));
    Screen().ButtonUp(InputEvent::Left, ButtonCenter(2));
    PumpUntilIdle();
}

TEST_F(ToolTipTest, ViewToolAsksForItsTextAndShowsIt)
{
    CTestView* view = Frame().Pane(1, 0);
    const CPoint origin = view->ClientRectOnScreen().TopLeft();
    const TestState& state = TheTestState();

    // Outside the tool nothing is asked.
    Screen().MouseMove(CPoint(origin.x + 200, origin.y + 200));
    PumpFor(3 * kToolTipDelay);
    EXPECT_TRUE(state.requests.empty());

    const CPoint pointer(origin.x + 20, origin.y + 20);
    const ExpectedTip tip = TipFor(pointer, "Tool seven");
    Screen().MouseMove(pointer);
    PumpUntilIdle();
    const Surface before = Capture(Screen().Framebuffer(), tip.area);
    PumpFor(kToolTipDelay + 10);
    ASSERT_EQ(state.requests.size(), 1u);
    EXPECT_EQ(state.requests[0].idFrom, CToolView::kToolId);
    EXPECT_EQ(state.requests[0].hwndFrom, view->GetSafeHwnd());
    EXPECT_TRUE(SamePixels(Capture(Screen().Framebuffer(), tip.area), tip.image));

    // Moving inside the same tool keeps it; leaving the tool takes it away.
    Screen().MouseMove(CPoint(pointer.x + 5, pointer.y));
    PumpFor(kToolTipPoll);
    EXPECT_TRUE(SamePixels(Capture(Screen().Framebuffer(), tip.area), tip.image));
    EXPECT_EQ(state.requests.size(), 1u);
    Screen().MouseMove(CPoint(origin.x + 200, origin.y + 200));
    PumpUntilIdle();
    EXPECT_TRUE(SamePixels(Capture(Screen().Framebuffer(), tip.area), before));
}

// What a pane draws while the tooltip covers it stays when the tooltip goes, in the tooltip's
// own colours too; until then the tooltip stays on top of it.
TEST_F(ToolTipTest, DrawingUnderTheTooltipSurvivesItsClosing)
{
    CTestView* view = Frame().Pane(1, 0);
    const CPoint origin = view->ClientRectOnScreen().TopLeft();
    const CPoint pointer(origin.x + 20, origin.y + 20);
    const ExpectedTip tip = TipFor(pointer, "Tool seven");
    CRect client;
    view->GetClientRect(client);
    const COLORREF green = RGB(0, 160, 0);
    struct Case {
        const char* name;
        COLORREF color;
        bool loopRunsBetween;  // the loop looks at the screen before the tooltip goes
    };
    const Case cases[] = {
        {"drawn and closed at once", green, false},
        {"drawn, then closed later", green, true},
        {"its ground, closed at once", GetSysColor(COLOR_INFOBK), false},
        {"its ground, closed later", GetSysColor(COLOR_INFOBK), true},
        {"its text and border, closed later", GetSysColor(COLOR_INFOTEXT), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen().MouseMove(pointer);
        PumpFor(kToolTipDelay + 10);
        ASSERT_TRUE(SamePixels(Capture(Screen().Framebuffer(), tip.area), tip.image));
        CClientDC(view).FillSolidRect(&client, c.color);
        if (c.loopRunsBetween) {
            PumpUntilIdle();
            EXPECT_TRUE(SamePixels(Capture(Screen().Framebuffer(), tip.area), tip.image));
            EXPECT_TRUE(SamePixels(Capture(ScreenSurface(), tip.area), tip.image));
        }
        // A press closes the tooltip.
        Screen().ButtonDown(InputEvent::Right, pointer);
        Screen().ButtonUp(InputEvent::Right, pointer);
        PumpUntilIdle();
        const Surface shown = Capture(Screen().Framebuffer(), tip.area);
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x)
                ASSERT_EQ(shown.Pixel(x, y), PixelFromColor(c.color)) << x << "," << y;
        // Away and back for the next case.
        Screen().MouseMove(CPoint(origin.x + 200, origin.y + 200));
        CClientDC(view).FillSolidRect(&client, RGB(255, 255, 255));
        PumpUntilIdle();
    }
}
}

namespace {
TEST_F(ToolTipTest, TooltipStaysOnTheScreen)
{
    const CSize size(120, 20);
    struct Case {
        CPoint pointer;
        CRect area;
    };
    const Case cases[] = {
        {CPoint(100, 100), CRect(100, 120, 220, 140)},    // below the pointer
        {CPoint(1000, 100), CRect(904, 120, 1024, 140)},  // pushed in from the right edge
        {CPoint(100, 760), CRect(100, 738, 220, 758)},    // above the pointer at the bottom
        {CPoint(1023, 767), CRect(904, 745, 1024, 765)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceToolTip(c.pointer, size), c.area) << c.pointer.x << "," << c.pointer.y;
}
}
