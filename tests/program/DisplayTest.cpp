// The tavilon program and its display: native Wayland on a nested compositor, a compositor
// without a seat, no usable display at all, a screen too small, a display that goes away
// under the running program, and a request that the X server refuses.
#include "platform/core/Geometry.h"
#include "tests/program/ProgramOnScreen.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <vector>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 300;
constexpr const char* kSocket = "tavilon-test";

// In full screen a picture smaller than the screen shows at its size in the middle, on white.
bool ShowsFullScreen(const Shot& screen, std::uint32_t colour)
{
    const CRect picture((kScreenWidth - kPictureWidth) / 2, (kScreenHeight - kPictureHeight) / 2,
                        (kScreenWidth + kPictureWidth) / 2, (kScreenHeight + kPictureHeight) / 2);
    const int middleX = kScreenWidth / 2;
    const int middleY = kScreenHeight / 2;
    return NearPixel(screen.At(picture.left, middleY), colour) &&
           NearPixel(screen.At(picture.right - 1, middleY), colour) &&
           NearPixel(screen.At(middleX, picture.top), colour) &&
           NearPixel(screen.At(middleX, picture.bottom - 1), colour) &&
           screen.At(picture.left - 1, middleY) == kWhite && screen.At(picture.right, middleY) == kWhite &&
           screen.At(middleX, picture.top - 1) == kWhite && screen.At(middleX, picture.bottom) == kWhite &&
           screen.At(0, 0) == kWhite && screen.At(kScreenWidth - 1, 0) == kWhite;
}

// A weston compositor of its own: nested in an X display through its X11 backend, or headless
// (a compositor that offers no seat).
class Compositor {
public:
    explicit Compositor(const std::string& xDisplay)
    {
        std::vector<std::string> arguments{"weston", "--no-config", "--idle-time=0",
                                           std::string("--socket=") + kSocket};
        if (xDisplay.empty()) {
            arguments.push_back("--backend=headless-backend.so");
        } else {
            for (const std::string& option :
                 {std::string("--backend=x11-backend.so"), std::string("--use-pixman"),
                  "--width=" + std::to_string(kScreenWidth), "--height=" + std::to_string(kScreenHeight)})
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
        m_started = Eventually(
                        [&] { return m_process->Ended() || stat((m_runtime / kSocket).c_str(), &socket) == 0; }) &&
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

class ProgramDisplay : public StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        for (const char* needed : {"Xvfb", "weston"}) {
            Require(needed);
            if (IsSkipped() || HasFatalFailure())
                return;
        }
        WritePicture("Pics/a-red.jpg", kPictureWidth, kPictureHeight, kRed);
        WritePicture("Pics/b-green.jpg", kPictureWidth, kPictureHeight, kGreen);
    }

    // Starts tavilon in full screen on the pictures, with no display but those named.
    void StartFullScreen(const std::vector<std::string>& environment)
    {
        Start({"path", m_home / "Pics", "viewmode", "fullscreen"}, environment);
    }

    // After the X display was lost: the program has ended as a close would, said why, and
    // left no memory behind (the leak checker of the sanitizer build reports it here).
    void ExpectEndedForTheLostDisplay()
    {
        ASSERT_TRUE(Ends()) << "the program outlived its display";
        EXPECT_EQ(ExitCode(), EXIT_FAILURE);
        const std::string output = Output();
        EXPECT_NE(output.find("Tavilon: the connection to the X11 display \"" + m_display->Name() + "\" was lost."),
                  std::string::npos)
            << output;
        EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << output;
    }
};

TEST_F(ProgramDisplay, LostWhileRunningEndsTheProgramAtOnceAsACloseWould)
{
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(true));
    StartFullScreen({"DISPLAY=" + m_display->Name()});
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return ShowsFullScreen(s, kRed); }));

    // The window manager goes, then the X server, as at the end of a session.
    m_display->End();
    ASSERT_NO_FATAL_FAILURE(ExpectEndedForTheLostDisplay());
    const std::string settings = SettingsText();
    for (const char* written : {"\"FirstRun\"=dword:00000001", "\"AutoShowDelay\"=dword:0000000a"})
        EXPECT_NE(settings.find(written), std::string::npos) << written << " is missing from\n" << settings;
}

// A drag from another program whose window is gone by the time the answer is sent, as when
// that program ends during the drag: SDL answers each position to the window that is gone.
TEST_F(ProgramDisplay, ARefusedRequestIsReportedOnceAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(true));
    StartFullScreen({"DISPLAY=" + m_display->Name()});
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return ShowsFullScreen(s, kRed); }));
    ASSERT_TRUE(WaitForKeyboardFocus());
    Display* x = m_display->Connection();
    const Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(x, gone);
    for (int position = 0; position < 2; ++position) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_display->FocusWindow();
        event.xclient.message_type = XInternAtom(x, "XdndPosition", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(gone);
        event.xclient.data.l[2] = (kScreenWidth / 2) << 16 | kScreenHeight / 2;
        event.xclient.data.l[3] = CurrentTime;
        event.xclient.data.l[4] = static_cast<long>(XInternAtom(x, "XdndActionCopy", False));
        XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
    }
    XSync(x, False);
    const std::string report = "Tavilon: the X server refused a request (BadWindow";
    ASSERT_TRUE(Eventually([&] { return Output().find(report) != std::string::npos || m_program->Ended(); }));
    EXPECT_FALSE(m_program->Ended()) << "the program ended with " << ExitCode();
    Press(XK_space);
    EXPECT_TRUE(WaitUntil([](const Shot& s) { return ShowsFullScreen(s, kGreen); }));
    const std::string output = Output();
    EXPECT_EQ(output.find(report), output.rfind(report)) << output;
    EXPECT_NE(output.find("X_SendEvent"), std::string::npos) << output;
}

// Whether the program's main thread waits on a connection without a time limit, as Xlib waits
// for the server's answer after the areas of a present. Its wait for events has a limit while
// a timer runs.
bool WaitsWithoutALimit(pid_t program)
{
    std::ifstream call("/proc/" + std::to_string(program) + "/syscall");
    long number = -1;
    std::string descriptors;
    std::string count;
    std::string timeout;
    call >> number >> descriptors >> count >> timeout;
    // The time limit is an int, -1 for none.
    return number == SYS_poll && timeout.starts_with("0x") &&
           static_cast<std::uint32_t>(std::stoull(timeout, nullptr, 16)) == 0xFFFFFFFFu;
}

// The server hangs during a present of the automatic show and then dies: the program leaves
// the present and ends as above.
TEST_F(ProgramDisplay, LostWhileRunningInTheMiddleOfAPresentEndsTheProgramAsWell)
{
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(true));
    Start({"path", m_home / "Pics", "viewmode", "fullscreen", "autoshowdelay", "1", "autoshow"},
          {"DISPLAY=" + m_display->Name()});
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return ShowsFullScreen(s, kRed) || ShowsFullScreen(s, kGreen); }));
    m_display->Freeze();
    ASSERT_TRUE(Eventually([&] { return WaitsWithoutALimit(m_program->Id()); })) << "the program never presented";
    m_display->End();
    ExpectEndedForTheLostDisplay();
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
        {"not even a runtime folder", {}, "Wayland (WAYLAND_DISPLAY is not set)"},
        {"an X display without a server", {"DISPLAY=:4093", "XDG_RUNTIME_DIR=" + emptyRuntime.path()}, "\":4093\""},
        {"a compositor without a seat", seatless.ClientEnvironment(), "\"tavilon-test\" (it offers no seat)"},
        {"the same, asked for by name", seatless.ClientEnvironment(), "\"tavilon-test\" (it offers no seat)"},
    };
    cases.back().environment.push_back("SDL_VIDEODRIVER=wayland");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFullScreen(c.environment);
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
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(false));
    Compositor seatless("");
    ASSERT_TRUE(seatless.Started()) << seatless.Log();
    std::vector<std::string> environment = seatless.ClientEnvironment();
    environment.push_back("DISPLAY=" + m_display->Name());
    environment.push_back("SDL_VIDEODRIVER=wayland");
    StartFullScreen(environment);
    EXPECT_TRUE(WaitUntil([](const Shot& s) { return ShowsFullScreen(s, kRed); }));
    EXPECT_FALSE(m_program->Ended()) << "the program ended with " << ExitCode();
}

TEST_F(ProgramDisplay, NativeWaylandShowsThePicturesAndTakesKeys)
{
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(false));
    Compositor compositor(m_display->Name());
    ASSERT_TRUE(compositor.Started()) << compositor.Log();
    std::vector<std::string> environment = compositor.ClientEnvironment();
    // SDL's Wayland driver leaves memory behind in the libraries it unloads at its end, where a
    // leak check can neither tell whose it is nor suppress it; the X11 runs check ours.
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    StartFullScreen(environment);
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return ShowsFullScreen(s, kRed); }));
    ASSERT_FALSE(m_program->Ended()) << "the program ended with " << ExitCode();

    // Keys reach the compositor's window on the X server under the pointer, and from there
    // the program's surface.
    MoveTo(kScreenWidth / 2, kScreenHeight / 2);
    Press(XK_space);
    EXPECT_TRUE(WaitUntil([](const Shot& s) { return ShowsFullScreen(s, kGreen); }));

    m_program->Signal(SIGTERM, 20000);
    EXPECT_EQ(ExitCode(), 0);
}

TEST_F(ProgramDisplay, ATooSmallScreenIsRefusedAlsoOnStandardError)
{
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(false, 630, 470));
    StartFullScreen({"DISPLAY=" + m_display->Name()});
    EXPECT_TRUE(Eventually([&] {
        return Output().find("Tavilon: Set your display resolution to 640x480 or higher.\n") != std::string::npos;
    }));
    // The message box on the screen ends the program when it is answered.
    ASSERT_TRUE(WaitForKeyboardFocus());
    Press(XK_Return);
    EXPECT_TRUE(Ends());
}

}
