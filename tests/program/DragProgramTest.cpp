// The tavilon program on a virtual X display, without and with a window manager: the left
// button drags the picture shown onto a folder of the tree, which moves its file there and
// shows the next picture; with Ctrl held the file is copied instead.
#include "tests/support/ChildProcess.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Where the default layout puts things on a 1024 x 768 screen: the middle of the picture view,
// and in the tree (rows of 18 pixels from y = 30) the expand button of Home on the first row,
// the label of its first child b on the second, and the fourth row, which Computer takes once
// Home is open.
constexpr int kViewX = 601;
constexpr int kViewY = 450;
constexpr int kHomeButtonX = 9;
constexpr int kHomeButtonY = 39;
constexpr int kLabelBX = 62;
constexpr int kLabelBY = 57;
constexpr int kFourthRowY = 93;

struct Picture {
    const char* name;
    std::uint32_t colour;
};
const Picture kPictures[] = {{"1-red.jpg", 0xFF0000}, {"2-green.jpg", 0x00FF00}, {"3-blue.jpg", 0x0000FF}};

bool Near(std::uint32_t seen, std::uint32_t wanted)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((wanted >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

class DragProgram : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!VirtualDisplay::Available()) {
            if (std::getenv("CI")) {
                FAIL() << "Xvfb is not installed";
            } else {
                GTEST_SKIP() << "Xvfb is not installed";
            }
        }
        m_display = std::make_unique<VirtualDisplay>(kWidth, kHeight);
        ASSERT_TRUE(m_display->Started()) << "Xvfb did not start";
        if (GetParam()) {
            ASSERT_TRUE(m_display->StartWindowManager()) << "openbox did not start";
        }
        m_home.MakeDir("Pics");
        for (const Picture& p : kPictures)
            WriteJpeg(m_home / ("Pics/" + std::string(p.name)), 640, 480, JpegColor::Rgb,
                      SolidRgb(static_cast<std::uint8_t>(p.colour >> 16), static_cast<std::uint8_t>(p.colour >> 8),
                               static_cast<std::uint8_t>(p.colour)));
        m_home.MakeDir("b");
        m_config.WriteFile("tavilon/settings.reg", "REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n");
        m_program = std::make_unique<ChildProcess>(
            std::vector<std::string>{TAVILON_PROGRAM, "path", m_home / "Pics"},
            std::vector<std::string>{"DISPLAY=" + m_display->Name(), "HOME=" + m_home.path(),
                                     "XDG_CONFIG_HOME=" + m_config.path()},
            std::vector<std::string>{"TAVILON_BACKEND", "TAVILON_SCREENSHOT"}, m_config / "output.txt");
        ASSERT_TRUE(m_program->Started());
    }

    void TearDown() override
    {
        m_program.reset();
        if (HasFailure())
            std::printf("The program wrote:\n%s\n", ReadWholeFile(m_config / "output.txt").c_str());
    }

    // Polls until the condition holds, reading the screen before each look.
    bool WaitUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            m_screen = m_display->ReadScreen();
            if (condition())
                return true;
            if (m_program->Ended() || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    std::uint32_t At(int x, int y) const
    {
        return m_screen.size() == static_cast<size_t>(kWidth) * kHeight ? m_screen[static_cast<size_t>(y) * kWidth + x]
                                                                         : 0xFF000000;
    }
    bool Shows(const Picture& picture) const { return Near(At(kViewX, kViewY), picture.colour); }
    bool DarkPixelInRow(int y) const
    {
        for (int x = 38; x < 100; ++x)
            if ((At(x, y) & 0xFF) < 0x80)
                return true;
        return false;
    }

    void MoveTo(int x, int y)
    {
        XTestFakeMotionEvent(m_display->Connection(), -1, x, y, CurrentTime);
        XSync(m_display->Connection(), False);
    }
    void Button(bool down)
    {
        XTestFakeButtonEvent(m_display->Connection(), 1, down ? True : False, CurrentTime);
        XSync(m_display->Connection(), False);
    }
    void Ctrl(bool down)
    {
        Display* x = m_display->Connection();
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Control_L), down ? True : False, CurrentTime);
        XSync(x, False);
    }

    TempDir m_home;
    TempDir m_config;
    std::unique_ptr<VirtualDisplay> m_display;
    std::unique_ptr<ChildProcess> m_program;
    std::vector<std::uint32_t> m_screen;
};

TEST_P(DragProgram, MovesOntoAFolderOfTheTreeAndCopiesWithCtrl)
{
    const std::string red = m_home / "Pics/1-red.jpg";
    const std::string green = m_home / "Pics/2-green.jpg";
    const std::string redBytes = ReadWholeFile(red);
    ASSERT_TRUE(WaitUntil([&] { return Shows(kPictures[0]); })) << "the first picture never showed";

    // Home opened by its button: its folders b and Pics come below it, Computer moves down.
    MoveTo(kHomeButtonX, kHomeButtonY);
    Button(true);
    Button(false);
    ASSERT_TRUE(WaitUntil([&] { return DarkPixelInRow(kFourthRowY); })) << "Home did not open";

    // The move: the drag marks b as it passes over it, and the release there drops onto it.
    MoveTo(kViewX, kViewY);
    Button(true);
    MoveTo(kViewX + 10, kViewY + 10);
    MoveTo(kLabelBX, kLabelBY);
    ASSERT_TRUE(WaitUntil([&] { return At(kLabelBX - 2, kLabelBY - 8) != 0xFFFFFF; })) << "b was not marked";
    Button(false);
    ASSERT_TRUE(WaitUntil([&] { return Shows(kPictures[1]); })) << "the next picture did not show";
    EXPECT_FALSE(fs::exists(red));
    EXPECT_EQ(ReadWholeFile(m_home / "b/1-red.jpg"), redBytes);

    // The copy: Ctrl held at the press; the picture stays in the list and on the screen. The
    // press is away from the last one, so that it makes no double click with it.
    const std::string greenBytes = ReadWholeFile(green);
    Ctrl(true);
    MoveTo(kViewX + 100, kViewY);
    Button(true);
    MoveTo(kViewX + 110, kViewY + 10);
    MoveTo(kLabelBX, kLabelBY);
    Button(false);
    Ctrl(false);
    ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile(m_home / "b/2-green.jpg") == greenBytes; }))
        << "the copy did not come";
    EXPECT_EQ(ReadWholeFile(green), greenBytes);
    EXPECT_TRUE(Shows(kPictures[1]));

    m_program->Signal(SIGTERM, 20000);
    ASSERT_TRUE(m_program->ExitCode().has_value());
    EXPECT_EQ(*m_program->ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(RealScreen, DragProgram, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithWindowManager" : "WithoutWindowManager";
                         });

}
