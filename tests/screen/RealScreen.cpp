/*
 * Starts a virtual X server for a test, puts the SDL backend on it, and gives tests ways to poll
 * the screen and the events with a time limit. SetUp goes from server to window manager to
 * backend, and TearDown lets go in the opposite order. RealWindowSystem hands its backend over to
 * the window system, so its tests then wait with WaitUntil, as PumpUntil and NextEvent need
 * m_backend.
 */
#include "tests/screen/RealScreen.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

void DrawPattern(Surface& surface, const CRect& area, std::uint32_t seed)
{
    // Red and green hold the low bytes of x and y, blue their higher bits: (300, 600) with seed 0
    // gives 0x2C5811. Seed 0x55 turns that blue 0x11 into 0x44.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            surface.Row(y)[x] = ((static_cast<std::uint32_t>(x) & 0xFF) << 16) |
                                ((static_cast<std::uint32_t>(y) & 0xFF) << 8) |
                                ((static_cast<std::uint32_t>(x >> 8) | static_cast<std::uint32_t>(y >> 8) << 3) ^ seed);
}

std::string FirstDifference(const std::vector<std::uint32_t>& shown, const Surface& drawn)
{
    // An empty or wrongly sized reading ends here, which keeps the index below in range.
    if (shown.size() != static_cast<size_t>(drawn.Width()) * static_cast<size_t>(drawn.Height()))
        return "the screen could not be read";
    for (int y = 0; y < drawn.Height(); ++y)
        for (int x = 0; x < drawn.Width(); ++x) {
            const std::uint32_t seen = shown[static_cast<size_t>(y) * static_cast<size_t>(drawn.Width()) + x];
            if (seen != drawn.Pixel(x, y)) {
                char text[128];
                std::snprintf(text, sizeof text, "first difference at (%d, %d): shown %06X, drawn %06X", x, y, seen,
                              drawn.Pixel(x, y));
                return text;
            }
        }
    return "";
}

void RealScreen::SetUp()
{
    if (!VirtualDisplay::Available()) {
        if (std::getenv("CI")) {
            FAIL() << "Xvfb is not installed";
        } else {
            GTEST_SKIP() << "Xvfb is not installed";
        }
    }
    m_display = std::make_unique<VirtualDisplay>(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(m_display->Started()) << "Xvfb did not start";
    if (GetParam()) {
        ASSERT_TRUE(m_display->StartWindowManager()) << "openbox did not start";
    }
    // SDL finds its X server through DISPLAY, so this must come before the backend is made.
    setenv("DISPLAY", m_display->Name().c_str(), 1);
    m_backend = CreateSdlBackend();
    ASSERT_NE(m_backend, nullptr);
}

// GoogleTest calls this after a skipped or failed SetUp too; resetting a null pointer does
// nothing.
void RealScreen::TearDown()
{
    // SDL must let go of the X server before the server ends.
    m_backend.reset();
    m_display.reset();
}

bool RealScreen::PumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        InputEvent ignored;
        // Events are taken and dropped, so a test must not pump while one it wants to receive is
        // due.
        while (m_backend->NextEvent(ignored, 0)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, for a condition that came true during the final sleep.
    return done();
}

bool RealScreen::NextEvent(InputEvent& event)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m_backend->NextEvent(event, 0)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void RealWindowSystem::SetUp()
{
    RealScreen::SetUp();
    // A skip or fatal failure only left the base's SetUp; going on would use a backend that may be
    // null.
    if (IsSkipped() || HasFatalFailure())
        return;
    WaitForKeyboardFocus();
    // This leaves m_backend null, so the wait for the focus, which pumps it, has to come first.
    InstallBackend(std::move(m_backend));
    m_installed = true;
}

void RealWindowSystem::TearDown()
{
    // The window system lets go of the real screen before the X server ends.
    if (m_installed)
        InstallHeadlessBackend();
    RealScreen::TearDown();
}

bool RealWindowSystem::WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        PumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string WindowManagerName(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "WithWindowManager" : "WithoutWindowManager";
}
