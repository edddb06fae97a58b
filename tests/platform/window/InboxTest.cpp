#include "tests/platform/window/Recorder.h"

#include "platform/window/Screen.h"

#include <thread>

namespace {
using InboxTest = WindowTest;

// Tasks handed in by another thread run on the interface thread, in order, after the
// messages posted before them and before any input; idle tasks wait until nothing else does,
// and a message posted by one runs before the next.
TEST_F(InboxTest, TasksRunOnTheInterfaceThreadInTheirTurn)
{
    RecordingWnd wnd(m_log, "w");
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 100, 100)));
    PumpUntilIdle();
    m_log.clear();

    const std::thread::id interfaceThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    bool clickedBeforeTasks = true;
    PostIdleTask([&] {
        m_log.push_back("idle 1");
        wnd.PostMessage(WM_USER, 1);
    });
    PostIdleTask([&] { m_log.push_back("idle 2"); });
    wnd.PostMessage(WM_USER, 5);
    Screen().Click(InputEvent::Left, CPoint(50, 50));
    std::thread worker([&] {
        for (int i = 1; i <= 2; ++i)
            PostToInterfaceThread([&, i] {
                ranOn.push_back(std::this_thread::get_id());
                clickedBeforeTasks = wnd.m_lastPoint != CPoint(0, 0);
                m_log.push_back("task " + std::to_string(i));
            });
    });
    worker.join();
    PumpUntilIdle();

    EXPECT_EQ(m_log, (Log{"w user5", "task 1", "task 2", "idle 1", "w user1", "idle 2"}));
    EXPECT_FALSE(clickedBeforeTasks);
    EXPECT_EQ(wnd.m_lastPoint, CPoint(50, 50));
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>{interfaceThread, interfaceThread}));
}

// A woken wait ends at once and lets no virtual time pass; the next one waits again.
TEST_F(InboxTest, AWokenWaitEndsAtOnce)
{
    InputEvent event;
    std::thread([&] { Screen().Wake(); }).join();
    EXPECT_FALSE(Screen().NextEvent(event, 200));
    EXPECT_EQ(Screen().Now(), 0u);
    EXPECT_FALSE(Screen().NextEvent(event, 200));
    EXPECT_EQ(Screen().Now(), 200u);
}

#ifndef NDEBUG
// A debug build stops a thread that enters the window system without being its thread.
TEST_F(InboxTest, AnotherThreadEnteringTheWindowSystemStopsADebugBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { GetSystemMetrics(SM_CXSCREEN); }).join(), "");
}
#endif
}
