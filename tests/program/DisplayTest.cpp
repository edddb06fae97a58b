// The tavilon program and its display: native Wayland on a nested compositor, a compositor
// without a seat, no usable display at all, a screen too small, and a display that goes away
// under the running program.
#include "platform/core/Geometry.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 300;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr const char* kSocket = "tavilon-test";

bool WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool Near(std::uint32_t seen, std::uint32_t wanted)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((wanted >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

// In full screen a picture smaller than the screen shows at its size in the middle, on white.
bool ShowsFullScreen(const VirtualDisplay& display, std::uint32_t colour)
{
    const std::vector<std::uint32_t> screen = display.ReadScreen();
    if (screen.size() != static_cast<size_t>(kWidth) * kHeight)
        return false;
    const auto at = [&](int x, int y) { return screen[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]; };
    const CRect picture((kWidth - kPictureWidth) / 2, (kHeight - kPictureHeight) / 2, (kWidth + kPictureWidth) / 2,
                        (kHeight + kPictureHeight) / 2);
    const int middleX = kWidth / 2;
    const int middleY = kHeight / 2;
    return Near(at(picture.left, middleY), colour) && Near(at(picture.right - 1, middleY), colour) &&
           Near(at(middleX, picture.top), colour) && Near(at(middleX, picture.bottom - 1), colour) &&
           at(picture.left - 1, middleY) == kWhite && at(picture.right, middleY) == kWhite &&
           at(middleX, picture.top - 1) == kWhite && at(middleX, picture.bottom) == kWhite && at(0, 0) == kWhite &&
           at(kWidth - 1, 0) == kWhite;
}

bool SkipWithout(const char* program)
{
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) != 0;
}

// A weston compositor of its own: nested in an X display through its X11 backend, or headless
// (a compositor that offers no seat).
class Compositor {
public:
    explicit Compositor(const std::string& xDisplay)
    {
        std::vector<std::string> arguments{"weston", "--no-config", "--idle-time=0", std::string("--socket=") + kSocket};
        if (xDisplay.empty()) {
            arguments.push_back("--backend=headless-backend.so");
        } else {
            for (const std::string& option : {std::string("--backend=x11-backend.so"), std::string("--use-pixman"),
                                              "--width=" + std::to_string(kWidth), "--height=" + std::to_string(kHeight)})
                arguments.push_back(option);
        }
        std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + m_runtime.path()};
        std::vector<std::string> unset{"WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
        if (xDisplay.empty())
            unset.push_back("DISPLAY");
        else
            environment.push_back("DISPLAY=" + xDisplay);
        m_process = std::make_unique<ChildProcess>(arguments, environment, unset, m_log / "weston.txt");
        struct stat socket {};
        m_started = WaitUntil([&] { return m_process->Ended() || stat((m_runtime / kSocket).c_str(), &socket) == 0; }) &&
                    !m_process->Ended();
    }

    bool Started() const { return m_started; }
    std::string Log() const { return ReadWholeFile(m_log / "weston.txt"); }
    // What a client needs to find it.
    std::vector<std::string> ClientEnvironment() const
    {
        return {"XDG_RUNTIME_DIR=" + m_runtime.path(), std::string("WAYLAND_DISPLAY=") + kSocket};
    }

private:
    TempDir m_runtime;  // weston asks for a private folder of its own
    TempDir m_log;
    std::unique_ptr<ChildProcess> m_process;
    bool m_started = false;
};

class ProgramDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* needed : {"Xvfb", "weston"})
            if (SkipWithout(needed)) {
                if (std::getenv("CI")) {
                    FAIL() << needed << " is not installed";
                } else {
                    GTEST_SKIP() << needed << " is not installed";
                }
            }
        WriteJpeg(m_pictures / "a-red.jpg", kPictureWidth, kPictureHeight, JpegColor::Rgb, SolidRgb(255, 0, 0));
        WriteJpeg(m_pictures / "b-green.jpg", kPictureWidth, kPictureHeight, JpegColor::Rgb, SolidRgb(0, 255, 0));
        // Not a first run, so that no info screen comes before the pictures.
        m_config.WriteFile("tavilon/settings.reg", "REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n");
    }

    void TearDown() override
    {
        if (HasFailure())
            std::printf("The program wrote:\n%s\n", Output().c_str());
    }

    // Starts tavilon in full screen on the pictures, with no display but those named.
    void Start(std::vector<std::string> environment)
    {
        environment.push_back("XDG_CONFIG_HOME=" + m_config.path());
        // Names given in environment are set; the others of these are removed.
        const std::vector<std::string> unset{"TAVILON_BACKEND", "TAVILON_SCREENSHOT", "SDL_VIDEODRIVER", "DISPLAY",
                                             "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"};
        m_program = std::make_unique<ChildProcess>(
            std::vector<std::string>{TAVILON_PROGRAM, "path", m_pictures.path(), "viewmode", "fullscreen"}, environment,
            unset, m_output / "output.txt");
        ASSERT_TRUE(m_program->Started());
    }

    bool Ends() { return WaitUntil([&] { return m_program->Ended(); }); }
    int ExitCode() const { return m_program->ExitCode().value_or(-1); }
    std::string Output() const { return ReadWholeFile(m_output / "output.txt"); }

    static void Press(Display* x, KeySym sym)
    {
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), True, CurrentTime);
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), False, CurrentTime);
        XSync(x, False);
    }

    TempDir m_pictures;
    TempDir m_config;
    TempDir m_output;
    std::unique_ptr<ChildProcess> m_program;
};

TEST_F(ProgramDisplay, LostWhileRunningEndsTheProgramAtOnceAsACloseWould)
{
    VirtualDisplay display(kWidth, kHeight);
    ASSERT_TRUE(display.Started());
    ASSERT_TRUE(display.StartWindowManager());
    Start({"DISPLAY=" + display.Name()});
    ASSERT_TRUE(WaitUntil([&] { return ShowsFullScreen(display, kRed); }));

    // The window manager goes, then the X server, as at the end of a session.
    display.End();
    ASSERT_TRUE(Ends()) << "the program outlived its display";
    EXPECT_EQ(ExitCode(), EXIT_FAILURE);
    EXPECT_NE(Output().find("Tavilon: the connection to the X11 display \"" + display.Name() + "\" was lost."),
              std::string::npos);
    const std::string settings = ReadWholeFile(m_config / "tavilon/settings.reg");
    for (const char* written : {"\"FirstRun\"=dword:00000001", "\"AutoShowDelay\"=dword:0000000a"})
        EXPECT_NE(settings.find(written), std::string::npos) << written << " is missing from\n" << settings;
}

TEST_F(ProgramDisplay, WithoutOneThatShowsAWindowItSaysWhichItTriedAndEnds)
{
    Compositor seatless("");
    ASSERT_TRUE(seatless.Started()) << seatless.Log();
    TempDir emptyRuntime;
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        const char* named;
    };
    std::vector<Case> cases = {
        {"no display at all", {"XDG_RUNTIME_DIR=" + emptyRuntime.path()}, "X11 (DISPLAY is not set)"},
        {"an X display without a server", {"DISPLAY=:4093", "XDG_RUNTIME_DIR=" + emptyRuntime.path()}, "\":4093\""},
        {"a compositor without a seat", seatless.ClientEnvironment(), "\"tavilon-test\" (it offers no seat)"},
        {"the same, asked for by name", seatless.ClientEnvironment(), "\"tavilon-test\" (it offers no seat)"},
    };
    cases.back().environment.push_back("SDL_VIDEODRIVER=wayland");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.environment);
        ASSERT_TRUE(Ends()) << "the program runs where nobody sees it";
        EXPECT_EQ(ExitCode(), EXIT_FAILURE);
        // One line (a sanitizer's report may follow it).
        const std::string output = Output();
        EXPECT_TRUE(output.starts_with("Tavilon: no display could be opened")) << output;
        EXPECT_EQ(output.find("\nTavilon"), std::string::npos) << output;
        EXPECT_NE(output.find(c.named), std::string::npos) << output;
        EXPECT_NE(output.find("TAVILON_BACKEND=headless"), std::string::npos) << output;
    }
}

TEST_F(ProgramDisplay, ACompositorWithoutASeatLeavesTheProgramOnX11)
{
    VirtualDisplay display(kWidth, kHeight);
    ASSERT_TRUE(display.Started());
    Compositor seatless("");
    ASSERT_TRUE(seatless.Started()) << seatless.Log();
    std::vector<std::string> environment = seatless.ClientEnvironment();
    environment.push_back("DISPLAY=" + display.Name());
    environment.push_back("SDL_VIDEODRIVER=wayland");
    Start(environment);
    EXPECT_TRUE(WaitUntil([&] { return m_program->Ended() || ShowsFullScreen(display, kRed); }));
    EXPECT_FALSE(m_program->Ended()) << "the program ended with " << ExitCode();
}

TEST_F(ProgramDisplay, NativeWaylandShowsThePicturesAndTakesKeys)
{
    VirtualDisplay display(kWidth, kHeight);
    ASSERT_TRUE(display.Started());
    Compositor compositor(display.Name());
    ASSERT_TRUE(compositor.Started()) << compositor.Log();
    std::vector<std::string> environment = compositor.ClientEnvironment();
    // SDL's Wayland driver leaves memory behind in the libraries it unloads at its end, where a
    // leak check can neither tell whose it is nor suppress it; the X11 runs check ours.
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    Start(environment);
    ASSERT_TRUE(WaitUntil([&] { return m_program->Ended() || ShowsFullScreen(display, kRed); }));
    ASSERT_FALSE(m_program->Ended()) << "the program ended with " << ExitCode();

    // Keys reach the compositor's window on the X server under the pointer, and from there
    // the program's surface.
    Display* x = display.Connection();
    XTestFakeMotionEvent(x, 0, kWidth / 2, kHeight / 2, CurrentTime);
    Press(x, XK_space);
    EXPECT_TRUE(WaitUntil([&] { return ShowsFullScreen(display, kGreen); }));

    m_program->Signal(SIGTERM, 20000);
    EXPECT_EQ(ExitCode(), 0);
}

TEST_F(ProgramDisplay, ATooSmallScreenIsRefusedAlsoOnStandardError)
{
    VirtualDisplay display(630, 470);
    ASSERT_TRUE(display.Started());
    Start({"DISPLAY=" + display.Name()});
    EXPECT_TRUE(WaitUntil([&] {
        return Output().find("Tavilon: Set your display resolution to 640x480 or higher.\n") != std::string::npos;
    }));
    // The message box on the screen ends the program when it is answered.
    ASSERT_TRUE(WaitUntil([&] { return display.FocusWindow() != 0; }));
    Press(display.Connection(), XK_Return);
    EXPECT_TRUE(Ends());
}

}
