/*
 * Tests when windows are painted, where their drawing lands and which sizes they end up with, all
 * on a headless screen. What is drawn through a device context is in ScreenSurface() at once,
 * while Screen().Framebuffer() gets it later from the message loop. A check of the framebuffer
 * therefore needs a pump first, and a check of the surface does not. The order of paints is read
 * from the log that the recording windows share.
 */
#include "tests/platform/window/Recorder.h"

#include "platform/window/Screen.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WndDC.h"
#include "tests/support/TempDir.h"

#include <climits>
#include <filesystem>

namespace {
using PaintTest = WindowTest;

constexpr COLORREF kRed = RGB(255, 0, 0);
// A COLORREF keeps red in its lowest byte, so kRed is 0x0000FF, while a surface pixel keeps red in
// the third byte.
constexpr std::uint32_t kRedPixel = 0xFF0000;

// Fills from -5000 to 4999 on both axes in client coordinates, far past the window on each side,
// so that clipping alone decides which pixels change.
void FillEverything(CWnd& wnd, COLORREF color)
{
    CDC* dc = wnd.GetDC();
    dc->FillSolidRect(-5000, -5000, 10000, 10000, color);
    wnd.ReleaseDC(dc);
}

TEST_F(PaintTest, FirstPaintComesWhenTheQueueIsEmptyParentFirst)
{
    RecordingWnd top(m_log, "top");
    RecordingWnd child(m_log, "child");
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 200, 200)));
    ASSERT_TRUE(child.CreateChild(&top, CRect(10, 10, 50, 50)));
    top.PostMessage(WM_USER, 1);
    // Neither the creation nor the post has logged anything yet: both the message and the paints
    // wait for the loop.
    EXPECT_TRUE(m_log.empty());
    PumpUntilIdle();
    EXPECT_EQ(m_log, (Log{"top user1", "top paint", "child paint"}));

    // Nothing else is invalidated.
    m_log.clear();
    PumpUntilIdle();
    EXPECT_TRUE(m_log.empty());

    // A resize paints the window and what lies on it again.
    top.SetWindowPos(nullptr, 0, 0, 300, 300, SWP_NOZORDER | SWP_NOMOVE);
    PumpUntilIdle();
    EXPECT_EQ(m_log, (Log{"top paint", "child paint"}));

    // So does a child moving away from where it was, and the parent under it.
    m_log.clear();
    child.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    PumpUntilIdle();
    EXPECT_EQ(m_log, (Log{"top paint", "child paint"}));
}

TEST_F(PaintTest, HiddenWindowsPaintWhenShownAndUpdateWindowPaintsAtOnce)
{
    RecordingWnd top(m_log, "top");
    RecordingWnd child(m_log, "child");
    // Style 0 leaves out WS_VISIBLE. The child does have it, but counts as invisible while its
    // parent is hidden.
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 200, 200), 0));
    ASSERT_TRUE(child.CreateChild(&top, CRect(10, 10, 50, 50)));
    PumpUntilIdle();
    EXPECT_TRUE(m_log.empty());
    EXPECT_FALSE(child.IsWindowVisible());

    top.ShowWindow(SW_SHOWNORMAL);
    // Paints the child along with the top window before it returns; the later pump adds no entry
    // because nothing is left to paint.
    top.UpdateWindow();
    EXPECT_EQ(m_log, (Log{"top paint", "child paint"}));
    EXPECT_EQ(CWnd::GetFocus(), &top);  // shown and active
    PumpUntilIdle();
    EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(PaintTest, SizeMessagesCarryTheClientSize)
{
    class Sized : public CWnd {
    public:
        CSize m_size;

    protected:
        void OnSize(UINT, int cx, int cy) override { m_size = CSize(cx, cy); }
    };
    Sized wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_BORDER, CRect(0, 0, 100, 50), nullptr, 0));
    // The border takes one pixel on each side: 100 - 2 = 98 and 50 - 2 = 48.
    EXPECT_EQ(wnd.m_size, CSize(98, 48));
    wnd.SetWindowPos(nullptr, 0, 0, 200, 20, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(wnd.m_size, CSize(198, 18));
    // A border removed earlier shows in the next placement, even at the same outer size.
    wnd.ModifyStyle(WS_BORDER, 0);
    // The outer size stays 200 x 20, so only the missing border can change the client size, from
    // 198 x 18 to 200 x 20. ModifyStyle alone is not expected to report it.
    wnd.SetWindowPos(nullptr, 0, 0, 200, 20, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(wnd.m_size, CSize(200, 20));
}

TEST_F(PaintTest, ChildContextDrawsOnlyItsVisibleClientPart)
{
    RecordingWnd top(m_log, "top");
    RecordingWnd child(m_log, "child");
    ASSERT_TRUE(top.CreateTop(CRect(100, 100, 300, 300), WS_VISIBLE | WS_BORDER));
    // Client (101, 101)-(299, 299); the child reaches past it to (351, 351).
    ASSERT_TRUE(child.CreateChild(&top, CRect(150, 150, 250, 250)));
    PumpUntilIdle();
    FillEverything(child, kRed);

    const Surface& screen = ScreenSurface();
    struct Case {
        int x, y;
        bool red;
    };
    // The child starts at 101 + 150 = 251, and the parent's client area ends before 299. So 251
    // and 298 are the first and last red pixels on each axis, 299 is the parent's border, and 320
    // lies in the child's rectangle but outside the parent.
    const Case cases[] = {{251, 251, true},  {298, 298, true},  {299, 298, false}, {298, 299, false},
                          {250, 260, false}, {260, 250, false}, {320, 320, false}, {0, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(screen.Pixel(c.x, c.y) == kRedPixel, c.red) << c.x << ", " << c.y;

    // Shown on the display only once the queue has run empty.
    EXPECT_NE(Screen().Framebuffer().Pixel(260, 260), kRedPixel);
    PumpUntilIdle();
    EXPECT_EQ(Screen().Framebuffer().Pixel(260, 260), kRedPixel);

    // A hidden window draws nothing.
    child.ShowWindow(SW_HIDE);
    FillEverything(child, RGB(0, 0, 255));
    // Read before any pump, so the red of the earlier fill is still on the surface unless the blue
    // one got through.
    EXPECT_EQ(screen.Pixel(260, 260), kRedPixel);
}

TEST_F(PaintTest, WindowsBeyondTheScreenDrawOnlyWhatIsOnIt)
{
    RecordingWnd corner(m_log, "corner");
    // Only 24 x 68 pixels of this window, from (1000, 700) to (1023, 767), are on the screen.
    ASSERT_TRUE(corner.CreateTop(CRect(1000, 700, 1100, 800)));
    FillEverything(corner, kRed);
    const Surface& screen = ScreenSurface();
    EXPECT_EQ(screen.Pixel(1023, 767), kRedPixel);
    EXPECT_EQ(screen.Pixel(1000, 700), kRedPixel);
    EXPECT_NE(screen.Pixel(999, 767), kRedPixel);
    EXPECT_NE(screen.Pixel(1023, 699), kRedPixel);
}

// The main frame: a sizing border, its caption removed, allowed to grow past the screen.
class Frame : public CWnd {
public:
    bool m_grows = true;

protected:
    // Adds to the limit that stands after Default(). On a 1024 x 768 screen that is 1036 x 780, so
    // the window may grow to 1056 x 830, enough for the 1041 x 815 of full screen.
    void OnGetMinMaxInfo(MINMAXINFO* info) override
    {
        Default();
        if (m_grows) {
            info->ptMaxTrackSize.x += 20;
            info->ptMaxTrackSize.y += 50;
        }
    }
};

TEST_F(PaintTest, FramePlacementsGiveTheLayout)
{
    struct Case {
        CRect window;  // x, y, x + width, y + height
        CRect client;
    };
    // The sizing border takes 4 pixels on each side. In full screen the window spans (-12, -42) to
    // (1029, 773), which leaves a client area from (-8, -38) to (1025, 769).
    const Case cases[] = {
        {CRect(-4, -4, -4 + 1033, -4 + 777), CRect(0, 0, 1025, 769)},         // windowed with the tree
        {CRect(-12, -4, -12 + 1041, -4 + 777), CRect(-8, 0, 1025, 769)},      // windowed without it
        {CRect(-12, -42, -12 + 1041, -42 + 815), CRect(-8, -38, 1025, 769)},  // full screen
    };
    Frame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Tavilon", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480), nullptr, 0));
    // Has to come before the placements: with a caption the client area would start lower than the
    // table says.
    frame.ModifyStyle(WS_CAPTION, 0);
    for (const Case& c : cases) {
        frame.SetWindowPos(nullptr, c.window.left, c.window.top, c.window.Width(), c.window.Height(), SWP_NOZORDER);
        CRect placed;
        frame.GetWindowRect(placed);
        EXPECT_EQ(placed, c.window);
        EXPECT_EQ(frame.ClientRectOnScreen(), c.client);
    }

    // In full screen a pane 8 and 38 pixels into the client area covers the screen exactly.
    frame.ShowWindow(SW_SHOW);
    CWnd pane;
    ASSERT_TRUE(pane.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(8, 38, 8 + 1024, 38 + 768), &frame, 1));
    EXPECT_EQ(pane.VisibleClientRect(), CRect(0, 0, 1024, 768));
    POINT origin{0, 0};
    pane.ClientToScreen(&origin);
    EXPECT_EQ(CPoint(origin), CPoint(0, 0));
    POINT back{0, 0};
    pane.ScreenToClient(&back);
    EXPECT_EQ(CPoint(back), CPoint(0, 0));

    // Only what falls on the screen is drawn, and all of the screen is.
    PumpUntilIdle();
    // The pending paints have run by now and cannot follow this fill; the next pump brings it to
    // the framebuffer. The pane covers the whole screen, so red corners also show that the frame's
    // drawing is not cut out around its child.
    FillEverything(frame, kRed);
    PumpUntilIdle();
    for (const CPoint corner : {CPoint(0, 0), CPoint(1023, 0), CPoint(0, 767), CPoint(1023, 767)})
        EXPECT_EQ(Screen().Framebuffer().Pixel(corner.x, corner.y), kRedPixel);
}

TEST_F(PaintTest, ASizingBorderLimitsTheSizeUnlessTheWindowAllowsMore)
{
    Frame frame;
    frame.m_grows = false;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_THICKFRAME, CRect(0, 0, 100, 100), nullptr, 0));
    frame.SetWindowPos(nullptr, -12, -42, 1041, 815, SWP_NOZORDER);
    CRect placed;
    frame.GetWindowRect(placed);
    // The 1041 x 815 asked for is cut down to 1036 x 780, the screen size plus 12 each way.
    EXPECT_EQ(placed.Size(), CSize(1024 + 12, 768 + 12));
}
}

namespace {
// Has no fixture, so it installs the small screen itself and must put the default one back for the
// tests that follow.
TEST(ScreenSize, ComesFromTheBackend)
{
    InstallHeadlessBackend(640, 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    EXPECT_EQ(ScreenSurface().Width(), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CXMAXTRACK), 640 + 12);
    InstallHeadlessBackend();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}
}

namespace {
// Slow work on a short timer keeps the queue busy; what it draws still reaches the display.
class SlowTicker : public CWnd {
public:
    explicit SlowTicker(HeadlessBackend& screen) : m_screen(screen) {}
    std::vector<std::uint32_t> m_shownBefore;

protected:
    // Notes what the display shows before this tick draws. Tick n sets the pixel to blue n, which
    // is also its pixel value because blue is the lowest byte; the next tick should find it on the
    // display.
    void OnTimer(UINT_PTR) override
    {
        m_shownBefore.push_back(m_screen.Framebuffer().Pixel(0, 0));
        CDC* dc = GetDC();
        dc->SetPixel(0, 0, RGB(0, 0, static_cast<int>(m_shownBefore.size())));
        ReleaseDC(dc);
        // Ten periods of the 10 ms timer pass inside the handler, so the timer is due again as
        // soon as it returns and the queue gets no idle moment until KillTimer.
        m_screen.AdvanceClock(100);
        if (m_shownBefore.size() == 3)
            KillTimer(1);
    }

private:
    HeadlessBackend& m_screen;
};

TEST_F(PaintTest, DrawingReachesTheDisplayWhileTheQueueStaysBusy)
{
    SlowTicker ticker(Screen());
    ASSERT_TRUE(ticker.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0));
    PumpUntilIdle();
    ticker.SetTimer(1, 10, nullptr);
    PumpFor(10);
    // The first tick finds the black screen, the second the 1 drawn by the first, the third the 2.
    EXPECT_EQ(ticker.m_shownBefore, (std::vector<std::uint32_t>{0, 1, 2}));
}
}

namespace {
TEST_F(PaintTest, ExtremePlacementsStayUsable)
{
    CWnd wnd;
    // The width from INT_MIN to 0 is 2^31, one more than an int can hold.
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(INT_MIN, INT_MIN, 0, 0), nullptr, 0));
    // Left plus width would pass INT_MAX, and the height is negative. The left edge has to stay
    // positive instead of wrapping round, and the height becomes 0.
    wnd.SetWindowPos(nullptr, INT_MAX, INT_MAX, INT_MAX, -5, SWP_NOZORDER);
    CRect r;
    wnd.GetWindowRect(r);
    EXPECT_GT(r.left, 0);
    EXPECT_EQ(r.Height(), 0);
    FillEverything(wnd, kRed);
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(INT_MAX, INT_MAX)), nullptr);
    PumpUntilIdle();
}
}

namespace {
TEST_F(PaintTest, AHeadlessRunCanEndWithAScreenshot)
{
    TempDir dir;
    const std::string path = dir / "screen.png";
    // Has to be set before the loop runs, since nothing else in this test would make
    // RunMessageLoop return.
    Screen().ScreenshotWhenIdle(path);
    RecordingWnd top(m_log, "top");
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 1024, 768)));
    FillEverything(top, kRed);
    EXPECT_EQ(RunMessageLoop(), 0);  // closed, as by the window manager
    EXPECT_EQ(top.GetSafeHwnd(), nullptr);
    // The framebuffer keeps its last picture although the window is already destroyed.
    EXPECT_EQ(Screen().Framebuffer().Pixel(500, 500), kRedPixel);
    EXPECT_TRUE(std::filesystem::exists(path));
}
}
