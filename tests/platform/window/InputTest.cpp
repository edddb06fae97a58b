/*
 * Feeds synthetic mouse, wheel, key, close and signal input to a headless screen and checks which
 * window gets it, as which message and in which coordinates. The Screen() calls queue input, and
 * PumpUntilIdle() delivers it to the windows, so expectations come after a pump. Recording windows
 * append what they receive to one shared log, whose order is compared as text, and keep the last
 * point, wheel delta and Ctrl state beside it. Tests clear the log between steps so that each
 * comparison covers one step.
 */
#include "tests/platform/window/Recorder.h"

#include "platform/window/WindowSystem.h"

#include <csignal>

namespace {
using InputTest = WindowTest;

// A screen-sized parent with two children side by side.
class TwoPanes : public ::testing::Test {
protected:
    TwoPanes()
    {
        // Adds to the list each window already has instead of replacing it, so messages logged by
        // default stay logged.
        for (RecordingWnd* wnd : {&parent, &left, &right})
            wnd->m_logged.insert(wnd->m_logged.end(), {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEMOVE,
                                                       WM_MOUSEWHEEL, WM_KEYDOWN, WM_CHAR});
    }
    // Also called from inside a test to start over: it installs a new backend, points m_screen at
    // it and creates the three windows again. The final pump and clear keep creation messages out
    // of the test's log.
    void SetUp() override
    {
        m_screen = &InstallHeadlessBackend(1024, 768);
        ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 1024, 768)));
        ASSERT_TRUE(left.CreateChild(&parent, CRect(0, 0, 500, 768)));
        ASSERT_TRUE(right.CreateChild(&parent, CRect(500, 0, 1024, 768)));
        PumpUntilIdle();
        log.clear();
    }
    // Runs before the member windows are destroyed, and m_screen still points to the previous
    // backend afterwards.
    void TearDown() override { InstallHeadlessBackend(1024, 768); }

    HeadlessBackend& Screen() { return *m_screen; }

    // Must stay declared before the windows: they are built with a reference to it, and members
    // are destroyed in reverse order.
    Log log;
    RecordingWnd parent{log, "parent"};
    RecordingWnd left{log, "left"};
    RecordingWnd right{log, "right"};

private:
    HeadlessBackend* m_screen = nullptr;
};

TEST_F(TwoPanes, MouseGoesToTheWindowUnderItOrToTheCapture)
{
    Screen().MouseMove(CPoint(600, 10));
    PumpUntilIdle();
    EXPECT_EQ(log, (Log{"right move"}));
    // Client coordinates: the right pane starts at x 500, so 600 becomes 100.
    EXPECT_EQ(right.m_lastPoint, CPoint(100, 10));

    log.clear();
    left.SetCapture();
    Screen().MouseMove(CPoint(600, 20));
    Screen().ButtonUp(InputEvent::Left, CPoint(610, 20));
    PumpUntilIdle();
    EXPECT_EQ(log, (Log{"left move", "left up"}));
    EXPECT_EQ(left.m_lastPoint, CPoint(610, 20));
    // Letting go of the button does not end the capture; it lasts until ReleaseCapture().
    EXPECT_EQ(CWnd::GetCapture(), &left);

    log.clear();
    ReleaseCapture();
    Screen().MouseMove(CPoint(-5, 20));  // beyond the screen: no window there
    Screen().MouseMove(CPoint(20, 20));
    PumpUntilIdle();
    EXPECT_EQ(log, (Log{"left move"}));
}

// Client x is 10 - 500 = -490. Reading the 16-bit half of the message parameter as unsigned would
// give 65046 instead.
TEST_F(TwoPanes, CapturedPointsLeftOfTheWindowAreNegative)
{
    right.SetCapture();
    Screen().MouseMove(CPoint(10, 700));
    PumpUntilIdle();
    EXPECT_EQ(right.m_lastPoint, CPoint(-490, 700));
}

TEST_F(TwoPanes, SecondClickInTimeAndPlaceIsADoubleClick)
{
    struct Case {
        std::uint64_t pause;
        CPoint second;
        Log expected;
    };
    // The time limit is inclusive: 500 still makes a double click, 501 does not. One pixel of
    // drift is accepted and three are too many. In the last case the second click lands in the
    // other pane, which gets an ordinary press.
    const Case cases[] = {
        {100, CPoint(101, 101), {"left down", "left up", "left dblclk", "left up"}},
        {500, CPoint(100, 100), {"left down", "left up", "left dblclk", "left up"}},
        {501, CPoint(100, 100), {"left down", "left up", "left down", "left up"}},
        {100, CPoint(103, 100), {"left down", "left up", "left down", "left up"}},
        {100, CPoint(600, 100), {"left down", "left up", "right down", "right up"}},
    };
    for (const Case& c : cases) {
        log.clear();
        Screen().AdvanceClock(10000);  // forget earlier clicks
        Screen().Click(InputEvent::Left, CPoint(100, 100));
        PumpUntilIdle();
        Screen().AdvanceClock(c.pause);
        Screen().Click(InputEvent::Left, c.second);
        PumpUntilIdle();
        // A click also brings a move when the pointer gets to a new place; moves are dropped so
        // that only the button messages are compared.
        log.erase(std::remove_if(log.begin(), log.end(), [](const std::string& s) { return s.ends_with("move"); }),
                  log.end());
        EXPECT_EQ(log, c.expected) << "pause " << c.pause << " at " << c.second.x;
    }

    // A third click in time is a new first click.
    log.clear();
    // The clock stands still during the three clicks, so all are in time: down, double click,
    // down. That makes two downs and one double click, as a double click does not serve as the
    // first half of another.
    Screen().AdvanceClock(10000);
    for (int i = 0; i < 3; ++i)
        Screen().Click(InputEvent::Left, CPoint(100, 100));
    PumpUntilIdle();
    EXPECT_EQ(std::count(log.begin(), log.end(), "left dblclk"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "left down"), 2);
}

TEST_F(TwoPanes, WheelGoesToTheWindowUnderThePointerWith120ANotch)
{
    // The focus is put on the other pane to show that the wheel ignores it.
    left.SetFocus();
    Screen().Wheel(CPoint(700, 300), 1);
    Screen().Wheel(CPoint(700, 300), -2);
    PumpUntilIdle();
    EXPECT_EQ(log, (Log{"right wheel", "right wheel"}));
    // Two notches back: -2 * 120.
    EXPECT_EQ(right.m_lastDelta, -240);
    EXPECT_EQ(right.m_lastPoint, CPoint(700, 300));  // screen coordinates
}

TEST_F(TwoPanes, KeysGoToTheFocusWindow)
{
    right.SetFocus();
    Screen().Key('A');
    Screen().Type("a");
    Screen().Key(VK_RETURN);  // text input types nothing for Enter: the key press does
    PumpUntilIdle();
    // Key('A') alone yields no character; the 97 comes from Type("a"). Only Enter produces its
    // character from the key press itself.
    EXPECT_EQ(log, (Log{"right key65", "right char97", "right key13", "right char13"}));
    EXPECT_EQ(CWnd::GetFocus(), &right);

    // Without a focus window the keys reach the main window.
    right.DestroyWindow();
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    log.clear();
    Screen().Key('B');
    PumpUntilIdle();
    EXPECT_EQ(log, (Log{"parent key66"}));
}

// The press, click and release are all queued before the pump, so Ctrl is already up on the input
// side when the click is handled. The window must still see it down, which means the key state
// advances with each message taken and not with the arrival of input.
TEST_F(TwoPanes, KeyStateIsTheOneOfTheMessageBeingHandled)
{
    Screen().KeyDown(VK_CONTROL);
    Screen().Click(InputEvent::Left, CPoint(10, 10));
    Screen().KeyUp(VK_CONTROL);
    PumpUntilIdle();
    EXPECT_TRUE(left.m_ctrlDown);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);

    // Longer than the double-click time, so this is a plain click again.
    Screen().AdvanceClock(1000);
    Screen().Click(InputEvent::Left, CPoint(10, 10));
    PumpUntilIdle();
    EXPECT_FALSE(left.m_ctrlDown);
}

// The low bit flips at each press and the high bit is set while the key is down. The first full
// press leaves 1; the second, still held, turns the toggle off and gives 0xFF80, a negative short.
TEST_F(TwoPanes, KeyStateToggles)
{
    Screen().Key(VK_CAPITAL);
    PumpUntilIdle();
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
    Screen().KeyDown(VK_CAPITAL);
    PumpUntilIdle();
    EXPECT_EQ(static_cast<unsigned short>(GetKeyState(VK_CAPITAL)), 0xFF80u);
}

TEST_F(TwoPanes, AcceleratorHookTakesKeysFirst)
{
    left.SetFocus();
    SetAcceleratorHook([](MSG& msg) { return msg.message == WM_KEYDOWN && msg.wParam == VK_F11; });
    Screen().Key(VK_F11);
    Screen().Key(VK_F12);
    PumpUntilIdle();
    // Taken off only after the pump, because the hook sees keys when they are delivered, not when
    // they are queued.
    SetAcceleratorHook(nullptr);
    EXPECT_EQ(log, (Log{"left key123"}));
}

TEST_F(TwoPanes, ClosingFromOutsideIsWmCloseToTheMainWindow)
{
    left.SetFocus();
    Screen().Close();
    PumpUntilIdle();
    // The parent's destroy comes before its children's, and its ncdestroy after all of theirs.
    EXPECT_EQ(log, (Log{"parent close", "parent destroy", "left destroy", "left ncdestroy", "right destroy",
                        "right ncdestroy", "parent ncdestroy"}));
}

TEST_F(TwoPanes, AltF4ClosesTheMainWindow)
{
    left.SetFocus();
    Screen().KeyDown(VK_MENU);
    Screen().Key(VK_F4);
    Screen().KeyUp(VK_MENU);
    PumpUntilIdle();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "parent close");
    EXPECT_EQ(parent.GetSafeHwnd(), nullptr);
}

TEST_F(TwoPanes, TerminationSignalsCloseTheMainWindow)
{
    InstallCloseSignals();
    for (const int signal : {SIGTERM, SIGINT}) {
        log.clear();
        std::raise(signal);
        PumpUntilIdle();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "parent close");
        // The close destroyed the windows, so the next signal needs new ones. The signal handlers
        // stay installed across this.
        SetUp();
        log.clear();
    }
    // Back to the default action, so that a later interrupt ends the test program again.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

TEST_F(InputTest, WindowFromPointFindsTheDeepestVisibleChild)
{
    RecordingWnd top(m_log, "top");
    RecordingWnd child(m_log, "child");
    RecordingWnd inner(m_log, "inner");
    RecordingWnd hidden(m_log, "hidden");
    RecordingWnd overhang(m_log, "overhang");
    ASSERT_TRUE(top.CreateTop(CRect(100, 100, 500, 500), WS_VISIBLE | WS_BORDER));
    ASSERT_TRUE(child.CreateChild(&top, CRect(10, 10, 200, 200)));
    ASSERT_TRUE(inner.CreateChild(&child, CRect(10, 10, 50, 50)));
    ASSERT_TRUE(hidden.CreateChild(&child, CRect(60, 60, 100, 100), 0));
    // Reaches past the right edge of its parent's client area.
    ASSERT_TRUE(overhang.CreateChild(&top, CRect(350, 10, 450, 60)));

    struct Case {
        CPoint point;
        CWnd* expected;
    };
    // With its one-pixel border, top's client area starts at 101 and ends before 499. So child
    // starts at 111, inner at 121, hidden at 171 and overhang at 451. Overhang would reach to 551,
    // but it is clipped at the client edge, which leaves x 499 to top's border.
    const Case cases[] = {
        {CPoint(50, 50), nullptr},     {CPoint(100, 100), &top},  // its border
        {CPoint(105, 105), &top},      {CPoint(115, 115), &child},
        {CPoint(125, 125), &inner},    {CPoint(175, 175), &child},  // under the hidden one
        {CPoint(460, 120), &overhang}, {CPoint(499, 120), &top},  // the part of the overhang beyond its parent's client
                                                                  // area
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWnd::WindowFromPoint(c.point), c.expected) << c.point.x << ", " << c.point.y;

    hidden.ShowWindow(SW_SHOW);
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(175, 175)), &hidden);
    // Hiding a window takes its children out of the search too: the point lies in inner, which has
    // not been hidden itself.
    child.ShowWindow(SW_HIDE);
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(125, 125)), &top);
}

TEST_F(InputTest, TheLaterSiblingIsOnTopUntilTheOrderChanges)
{
    RecordingWnd top(m_log, "top");
    RecordingWnd first(m_log, "first");
    RecordingWnd second(m_log, "second");
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 100, 100)));
    ASSERT_TRUE(first.CreateChild(&top, CRect(0, 0, 50, 50)));
    ASSERT_TRUE(second.CreateChild(&top, CRect(0, 0, 50, 50)));
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(10, 10)), &second);
    // The two flags make the zero position and size ignored, so only the stacking order changes.
    first.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(10, 10)), &first);
    first.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(10, 10)), &second);
}
}

namespace {
TEST_F(InputTest, MouseActivationComesFirstAndMayEatTheClick)
{
    class Eating : public RecordingWnd {
    public:
        using RecordingWnd::RecordingWnd;
        int m_answer = MA_ACTIVATE;
        int m_asked = 0;

    protected:
        int OnMouseActivate(CWnd*, UINT nHitTest, UINT message) override
        {
            ++m_asked;
            EXPECT_EQ(nHitTest, HTCLIENT);
            EXPECT_EQ(message, WM_LBUTTONDOWN);
            return m_answer;
        }
    };
    Eating top(m_log, "top");
    RecordingWnd child(m_log, "child");
    child.m_logged.push_back(WM_LBUTTONDOWN);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 100, 100)));
    ASSERT_TRUE(child.CreateChild(&top, CRect(0, 0, 50, 50)));
    PumpUntilIdle();
    m_log.clear();

    // The child's default asks its parent.
    Screen().Click(InputEvent::Left, CPoint(10, 10));
    PumpUntilIdle();
    // Asked once for the whole click: the press asks, the release does not.
    EXPECT_EQ(top.m_asked, 1);
    EXPECT_EQ(m_log, (Log{"child down"}));

    m_log.clear();
    top.m_answer = MA_NOACTIVATEANDEAT;
    // Without the pause this press would count as a double click, and OnMouseActivate expects
    // WM_LBUTTONDOWN.
    Screen().AdvanceClock(1000);
    Screen().Click(InputEvent::Left, CPoint(10, 10));
    PumpUntilIdle();
    EXPECT_TRUE(m_log.empty());
}

// Where another program's window lies over ours, clicks and the wheel reach none of ours; a
// window that has the capture still gets what comes while it lasts.
TEST_F(TwoPanes, NothingGoesThroughAnotherProgramsWindow)
{
    // Covers the top of both panes around their border at x 500: the click at (450, 50) would
    // otherwise hit left and the wheel at (550, 50) right. Only the click at y 150, below the
    // covered part, arrives.
    Screen().PlaceOtherWindow(CRect(400, 0, 600, 100));
    Screen().Click(InputEvent::Left, CPoint(450, 50));
    Screen().Wheel(CPoint(550, 50), 1);
    Screen().Click(InputEvent::Left, CPoint(450, 150));
    PumpUntilIdle();
    EXPECT_EQ(log, (Log{"left move", "left down", "left up"}));

    log.clear();
    left.SetCapture();
    Screen().MouseMove(CPoint(550, 50));
    PumpUntilIdle();
    EXPECT_EQ(log, (Log{"left move"}));
}
}
