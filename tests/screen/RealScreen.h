// The SDL backend on a virtual X display of its own, without a window manager (parameter
// false) or with one (true).
#pragma once

#include "platform/backend/Backend.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Each pixel names its own place, so a shifted, scaled or partly missing picture cannot match.
void DrawPattern(Surface& surface, const CRect& area, std::uint32_t seed);
// Empty when the screen shows exactly the drawn picture.
std::string FirstDifference(const std::vector<std::uint32_t>& shown, const Surface& drawn);

class RealScreen : public testing::TestWithParam<bool> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lets the backend handle what the server sends (exposure, placement) until done() holds.
    bool PumpUntil(const std::function<bool()>& done);
    // The next event, polled for up to 20 seconds. The backend is never asked to wait: an event
    // that arrives while SDL waits makes SDL wake itself with a message to the window, sent
    // through a second connection, which the server may take only after a test has ended
    // and the window is gone.
    bool NextEvent(InputEvent& event);
    bool Shows(const Surface& picture) { return FirstDifference(m_display->ReadScreen(), picture).empty(); }
    void WaitForKeyboardFocus()
    {
        ASSERT_TRUE(PumpUntil([&] { return m_display->FocusWindow() != 0; }));
    }

    std::unique_ptr<VirtualDisplay> m_display;
    std::unique_ptr<Backend> m_backend;
};

// The window system on the real screen: the backend goes to it once its window has the
// keyboard focus, and back to a headless one before the X server ends.
class RealWindowSystem : public RealScreen {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the window system's loop until done() holds.
    static bool WaitUntil(const std::function<bool()>& done);

    bool m_installed = false;
};

std::string WindowManagerName(const testing::TestParamInfo<bool>& info);
