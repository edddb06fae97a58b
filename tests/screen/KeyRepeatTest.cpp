#include "platform/window/MessageLoop.h"
#include "platform/window/Wnd.h"
#include "tests/screen/RealScreen.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: Xlib's macros (None, Bool, ...) would clash with the names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Writes down the key messages with their repeat counts; the first key down is slow.
class SlowSteps : public CWnd {
public:
    std::vector<std::string> keys;
    std::function<void()> duringFirstStep;

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT) override
    {
        keys.push_back("down " + std::to_string(nChar) + " x" + std::to_string(nRepCnt));
        if (auto step = std::exchange(duringFirstStep, nullptr))
            step();
    }
    void OnKeyUp(UINT nChar, UINT, UINT) override { keys.push_back("up " + std::to_string(nChar)); }
};

class HeldKey : public RealWindowSystem {
protected:
    void SetUp() override
    {
        RealWindowSystem::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_steps.CreateEx(0, nullptr, "steps", WS_POPUP | WS_VISIBLE,
                                     CRect(0, 0, kScreenWidth, kScreenHeight), nullptr, 0));
        m_steps.SetFocus();
        PumpUntilIdle();
    }

    SlowSteps m_steps;
};

TEST_P(HeldKey, RepeatsDuringASlowStepFollowAsOneMessage)
{
    Display* x = m_display->Connection();
    const KeyCode space = XKeysymToKeycode(x, XK_space);
    // Repeats 50 ms after the press, then every 10 ms.
    ASSERT_TRUE(XkbSetAutoRepeatRate(x, XkbUseCoreKbd, 50, 10));
    // The first step takes as long as a large picture's decode; the key is let go at its end.
    m_steps.duringFirstStep = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XTestFakeKeyEvent(x, space, False, CurrentTime);
        XSync(x, False);
    };
    XTestFakeKeyEvent(x, space, True, CurrentTime);
    XSync(x, False);
    WaitUntil([&] { return !m_steps.keys.empty() && m_steps.keys.back() == "up 32"; });
    // The repeats that came meanwhile are one step, not one each.
    ASSERT_EQ(m_steps.keys.size(), 3u) << testing::PrintToString(m_steps.keys);
    EXPECT_EQ(m_steps.keys[0], "down 32 x1");
    EXPECT_TRUE(m_steps.keys[1].starts_with("down 32 x") && m_steps.keys[1] != "down 32 x1") << m_steps.keys[1];
    EXPECT_EQ(m_steps.keys[2], "up 32");
}

INSTANTIATE_TEST_SUITE_P(, HeldKey, testing::Values(false, true), WindowManagerName);

}
