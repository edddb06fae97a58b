// ProgramOnScreen: the fixture of the tests that start the tavilon program itself, as a user
// starts it: the real binary as a child process on an X display of its own (Xvfb), with a
// HOME and a settings folder of its own for each test. Input goes through XTest, the screen's
// pixels are read back from the X server, and the tests look only at what a user could see
// or find afterwards: pixels, the program's messages, its exit code, its files and settings.
//
// Fixtures
//   ProgramOnScreen                 a 1024 x 768 display opened in SetUp, without a window
//                                   manager (parameter false) or with openbox (true); each
//                                   INSTANTIATE_TEST_SUITE_P names the two by WindowManagerName.
//   StartedProgram                  the same without a display of its own: a test opens one
//                                   (OpenDisplay) or names the displays it offers.
// Before the start
//   m_home                          the test's HOME, which the tree shows as Home; its settings
//                                   (.config/tavilon/settings.reg) are those of a later run,
//                                   so that no info screen comes first.
//   WritePicture(relative, w, h, colour)   a JPEG of one colour (0xRRGGBB) in m_home.
//   Require(program)                skips the test where the program is missing (fails it
//                                   under CI).
//   OpenDisplay(windowManager, w, h)   m_display, with openbox when asked.
// Starting and ending
//   Start(words, environment)       tavilon with these words, its HOME and settings, and no
//                                   display but those named in environment ("DISPLAY=...").
//   StartOnScreen(words)            Start on m_display.
//   m_program                       the running program: Signal(SIGTERM, ms), Ended().
//   Ends(), ExitCode()              waits for its end; its exit code, -1 while it runs.
//   Output(), SettingsText()        what it wrote on standard output and error; its settings.
// The screen
//   m_screen                        the Shot last read, as large as the display: At(x, y),
//                                   Square, HasInk, Taken.
//   WaitFor(check)                  reads the screen until check(shot) returns ""; returns the
//                                   last complaint, with the exit code once the program ended.
//   WaitUntil(holds)                the same for a yes-or-no check.
//   WaitForKeyboardFocus()          until a window has the keyboard focus.
//   Eventually(done, seconds)       polls any other condition.
//   Press(key, modifier), Hold(key, down)   keys, as X key symbols (<X11/keysym.h>).
//   Click(x, y, modifier), MoveTo(x, y), Button(down)   the left button and the pointer.
//   NearPixel(seen, wanted), Hex(pixel)   pixels compared and named.
//   TearDown()                      after a failure prints the program's output and writes the
//                                   last screen read to program-<test>.png.
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Xlib's key symbol type, named here so that users need not take in all of Xlib's macros.
typedef unsigned long KeySym;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Screen pixels, 0xRRGGBB.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;

// Whether each of red, green and blue differs by at most tolerance, as after a JPEG round trip.
bool NearPixel(std::uint32_t seen, std::uint32_t wanted, int tolerance = 24);
std::string Hex(std::uint32_t pixel);
// Polls until done() holds; false when it does not within the seconds.
bool Eventually(const std::function<bool()>& done, int seconds = 30);

// The pixels of a width x height screen, top row first.
struct Shot {
    std::vector<std::uint32_t> pixels;
    int width = kScreenWidth;
    int height = kScreenHeight;

    bool Taken() const { return pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height); }
    // A value that matches no colour outside the screen, or before it is read.
    std::uint32_t At(int x, int y) const;
    // The pixels of a square, as a key that tells icons apart.
    std::vector<std::uint32_t> Square(int left, int top, int size) const;
    // Whether anything but white is in the rectangle.
    bool HasInk(int left, int top, int right, int bottom) const;
};

class StartedProgram : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string WritePicture(const std::string& relative, int width, int height, std::uint32_t colour) const;
    static void Require(const char* program);
    void OpenDisplay(bool windowManager, int width = kScreenWidth, int height = kScreenHeight);

    void Start(const std::vector<std::string>& words, std::vector<std::string> environment = {});
    void StartOnScreen(const std::vector<std::string>& words = {});
    bool Ends();
    int ExitCode() const;
    std::string Output() const;
    std::string SettingsText() const;

    std::string WaitFor(const std::function<std::string(const Shot&)>& check);
    bool WaitUntil(const std::function<bool(const Shot&)>& holds);
    bool WaitForKeyboardFocus();

    void Hold(KeySym key, bool down);
    void Press(KeySym key, KeySym modifier = 0);
    void MoveTo(int x, int y);
    void Button(bool down);
    void Click(int x, int y, KeySym modifier = 0);

    TempDir m_home;
    TempDir m_output;
    std::unique_ptr<VirtualDisplay> m_display;
    std::unique_ptr<ChildProcess> m_program;
    Shot m_screen;
};

class ProgramOnScreen : public StartedProgram, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override;
};

std::string WindowManagerName(const testing::TestParamInfo<bool>& info);
