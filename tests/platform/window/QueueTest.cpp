/*
 * Tests the order in which sent, posted and timer messages arrive, how timers follow the virtual
 * clock, and how windows and the loop end. The tests compare the shared log with the expected
 * sequence. Time moves only through the headless backend, so periods can be checked to the
 * millisecond without real waiting. Many windows are created with style 0, hidden, which keeps
 * paint entries out of the log.
 */
#include "tests/platform/window/Recorder.h"

namespace {
using QueueTest = WindowTest;

// Posts a message of its own while it handles one, to show what runs first.
class PostingWnd : public RecordingWnd {
public:
    using RecordingWnd::RecordingWnd;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base class logs message 1 first. Then 3 is posted before 2 is sent, yet 2 is logged
        // first because a send runs inside the call. Only wParam 1 does this, so messages 2 and 3
        // start no further round.
        const LRESULT result = RecordingWnd::WindowProc(message, wParam, lParam);
        if (message == WM_USER && wParam == 1) {
            PostMessage(WM_USER, 3);
            SendMessage(WM_USER, 2);
        }
        return result;
    }
};

TEST_F(QueueTest, SendRunsAtOncePostWaitsForTheLoop)
{
    PostingWnd wnd(m_log, "w");
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10), 0));
    wnd.PostMessage(WM_USER, 1);
    EXPECT_TRUE(m_log.empty());
    PumpUntilIdle();
    EXPECT_EQ(m_log, (Log{"w user1", "w user2", "w user3"}));
}

TEST_F(QueueTest, TimerWaitsUntilNoOtherMessageWaits)
{
    RecordingWnd wnd(m_log, "w");
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10), 0));
    EXPECT_EQ(wnd.SetTimer(7, 10, nullptr), 7u);
    // Five periods of 10 ms pass, but a single timer message is delivered, and only after both
    // posted ones.
    Screen().AdvanceClock(50);
    wnd.PostMessage(WM_USER, 1);
    wnd.PostMessage(WM_USER, 2);
    PumpUntilIdle();
    EXPECT_EQ(m_log, (Log{"w user1", "w user2", "w timer7"}));
}

TEST_F(QueueTest, TimersFollowTheVirtualClock)
{
    RecordingWnd wnd(m_log, "w");
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10), 0));
    wnd.SetTimer(1, 100, nullptr);
    PumpFor(99);
    EXPECT_TRUE(m_log.empty());
    PumpFor(1);
    EXPECT_EQ(m_log, (Log{"w timer1"}));
    // Covers 100 to 400 ms, with ticks at 200, 300 and 400: three more entries.
    PumpFor(300);
    EXPECT_EQ(m_log.size(), 4u);

    // The same id replaces the running timer and its period.
    m_log.clear();
    // Counted from now, at 400 ms, the new period ends at 650 and 900 ms, both within the next
    // 500.
    wnd.SetTimer(1, 250, nullptr);
    PumpFor(500);
    EXPECT_EQ(m_log, (Log{"w timer1", "w timer1"}));

    m_log.clear();
    EXPECT_TRUE(wnd.KillTimer(1));
    EXPECT_FALSE(wnd.KillTimer(1));
    PumpFor(1000);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(QueueTest, PeriodsAreClamped)
{
    RecordingWnd wnd(m_log, "w");
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10), 0));
    // A period of 0 is raised to 10 ms, so 100 ms give ten ticks.
    wnd.SetTimer(1, 0, nullptr);
    PumpFor(100);
    EXPECT_EQ(m_log.size(), 10u);

    m_log.clear();
    wnd.KillTimer(1);
    // Cut to 0x7FFFFFFF ms: nothing comes one millisecond earlier, and the tick comes with the
    // last one. Timer 1 had to be killed first or it would fill the log meanwhile.
    wnd.SetTimer(2, 0xFFFFFFFF, nullptr);
    PumpFor(0x7FFFFFFE);
    EXPECT_TRUE(m_log.empty());
    PumpFor(1);
    EXPECT_EQ(m_log, (Log{"w timer2"}));
}

TEST_F(QueueTest, TimersOfWindowsThatAreGone)
{
    RecordingWnd never(m_log, "never");
    // A window without a handle gets no timer, and 0 reports the failure.
    EXPECT_EQ(never.SetTimer(1, 100, nullptr), 0u);

    auto wnd = std::make_unique<RecordingWnd>(m_log, "w");
    ASSERT_TRUE(wnd->CreateTop(CRect(0, 0, 10, 10), 0));
    wnd->SetTimer(1, 10, nullptr);
    wnd->PostMessage(WM_USER, 1);
    wnd->DestroyWindow();
    m_log.clear();
    // The object is freed after a timer and a posted message were set up for it. The pump must
    // deliver neither, as there is no window left to take them.
    wnd.reset();
    PumpFor(100);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(QueueTest, DestroyReachesTheChildrenBeforeTheParentEnds)
{
    RecordingWnd parent(m_log, "parent");
    RecordingWnd child(m_log, "child");
    RecordingWnd grandchild(m_log, "grandchild");
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 100, 100)));
    ASSERT_TRUE(child.CreateChild(&parent, CRect(0, 0, 50, 50)));
    ASSERT_TRUE(grandchild.CreateChild(&child, CRect(0, 0, 20, 20)));
    PumpUntilIdle();
    m_log.clear();

    // Taken beforehand, because the window object loses its handle when it is destroyed.
    const HWND grandchildHandle = grandchild.GetSafeHwnd();
    EXPECT_TRUE(parent.DestroyWindow());
    // WM_DESTROY goes from the parent down, WM_NCDESTROY from the innermost child up.
    EXPECT_EQ(m_log, (Log{"parent destroy", "child destroy", "grandchild destroy", "grandchild ncdestroy",
                          "child ncdestroy", "parent ncdestroy"}));
    EXPECT_EQ(child.GetSafeHwnd(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(grandchildHandle), nullptr);
    EXPECT_FALSE(parent.DestroyWindow());
}

TEST_F(QueueTest, CreateFailsWhenOnCreateRefuses)
{
    class Refusing : public RecordingWnd {
    public:
        using RecordingWnd::RecordingWnd;

    protected:
        // Refusing here makes CreateEx fail, but the window still receives WM_DESTROY and
        // WM_NCDESTROY, so their handlers must cope with a window that was never fully set up.
        int OnCreate(LPCREATESTRUCT) override { return -1; }
    };
    Refusing wnd(m_log, "w");
    EXPECT_FALSE(wnd.CreateTop(CRect(0, 0, 10, 10)));
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    EXPECT_EQ(m_log, (Log{"w destroy", "w ncdestroy"}));

    RecordingWnd orphan(m_log, "orphan");
    EXPECT_FALSE(orphan.CreateChild(nullptr, CRect(0, 0, 10, 10)));
}

TEST_F(QueueTest, QuitEndsTheLoopWithItsCode)
{
    RecordingWnd wnd(m_log, "w");
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10), 0));
    wnd.SetTimer(1, 1000, nullptr);
    class Quitting : public RecordingWnd {
    public:
        using RecordingWnd::RecordingWnd;

    protected:
        void OnTimer(UINT_PTR) override { PostQuitMessage(3); }
    };
    Quitting quitting(m_log, "q");
    ASSERT_TRUE(quitting.CreateTop(CRect(0, 0, 10, 10), 0));
    quitting.SetTimer(1, 5000, nullptr);
    EXPECT_EQ(RunMessageLoop(), 3);
    // The clock passed while the loop waited, so the first timer ran four times.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "w timer1"), 5);
}
}
