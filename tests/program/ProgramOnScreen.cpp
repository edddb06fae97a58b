/*
 * Starts a program as a child process on a virtual X display, sends it fake input and polls the
 * screen's pixels until a check is content. The order of calls matters: OpenDisplay fills
 * m_display before StartOnScreen, WaitFor or the input calls use it, and Start fills m_program
 * before WaitFor or Ends asks after it. WaitFor leaves its last reading in m_screen, so a test can
 * probe the same shot further, and TearDown saves that reading when the test has failed. The waits
 * go through Eventually, which sleeps between tries.
 */
#include "tests/program/ProgramOnScreen.h"

#include "platform/gdi/Gdi.h"
#include "tests/support/Colours.h"
#include "tests/support/JpegWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

bool NearPixel(std::uint32_t seen, std::uint32_t wanted, int tolerance)
{
    return Near(ColorFromPixel(seen), ColorFromPixel(wanted), tolerance);
}

std::string Hex(std::uint32_t pixel)
{
    char text[16];
    // Six digits at least, so blue reads 0000FF; the value At gives off the screen needs eight and
    // reads FF000000.
    std::snprintf(text, sizeof text, "%06X", pixel);
    return text;
}

std::uint32_t Shot::At(int x, int y) const
{
    if (!Taken() || x < 0 || y < 0 || x >= width || y >= height)
        return 0xFF000000;
    // Rows lie one after another: at width 1024, (5, 2) is element 2 * 1024 + 5 = 2053.
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

std::vector<std::uint32_t> Shot::Square(int left, int top, int size) const
{
    // Places off the screen go in too, with At's marker value, so the key has size * size entries
    // wherever the square lies.
    std::vector<std::uint32_t> square;
    for (int y = top; y < top + size; ++y)
        for (int x = left; x < left + size; ++x)
            square.push_back(At(x, y));
    return square;
}

// Stops at the first pixel that is not exactly white. At's marker counts as ink, so a shot not yet
// taken gives true, while an empty rectangle gives false.
bool Shot::HasInk(int left, int top, int right, int bottom) const
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (At(x, y) != kWhite)
                return true;
    return false;
}

void StartedProgram::SetUp()
{
    m_home.WriteFile(".config/tavilon/settings.reg", "REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n");
}

void StartedProgram::TearDown()
{
    // The program goes before the display it draws on. m_screen holds its own copy of the pixels
    // and outlives both.
    m_program.reset();
    m_display.reset();
    if (!HasFailure())
        return;
    if (m_screen.Taken()) {
        // What the screen showed last, beside the test program, for whoever looks into it.
        Surface last(m_screen.width, m_screen.height);
        for (int y = 0; y < m_screen.height; ++y)
            for (int x = 0; x < m_screen.width; ++x)
                last.Row(y)[x] = m_screen.At(x, y);
        std::string name = std::string("program-") + testing::UnitTest::GetInstance()->current_test_info()->name() +
                           ".png";
        // A parameterised test's name holds a slash, as in
        // ShowsAPortraitPhotoWhole/WithWindowManager, which in a file name would mean a folder.
        std::replace(name.begin(), name.end(), '/', '-');
        if (WritePng(last, name.c_str()))
            std::printf("The last screen is in %s\n", name.c_str());
    }
    const std::string output = Output();
    if (!output.empty())
        std::printf("The program wrote:\n%s\n", output.c_str());
}

std::string StartedProgram::WritePicture(const std::string& relative, int width, int height, std::uint32_t colour) const
{
    // Each cast keeps the low eight bits: 0xFFFF00 gives FF, FF and 00.
    return m_home.WriteFile(
        relative, EncodeJpeg(width, height, JpegColor::Rgb,
                             SolidRgb(static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                                      static_cast<std::uint8_t>(colour))));
}

void StartedProgram::Require(const char* program)
{
    if (ChildProcess::Installed(program))
        return;
    if (std::getenv("CI")) {
        FAIL() << program << " is not installed";
    } else {
        GTEST_SKIP() << program << " is not installed";
    }
}

void StartedProgram::OpenDisplay(bool windowManager, int width, int height)
{
    Require("Xvfb");
    // FAIL and GTEST_SKIP return only from Require itself, so its outcome has to be asked for here
    // before going on.
    if (IsSkipped() || HasFatalFailure())
        return;
    m_display = std::make_unique<VirtualDisplay>(width, height);
    ASSERT_TRUE(m_display->Started()) << "Xvfb did not start";
    if (windowManager) {
        ASSERT_TRUE(m_display->StartWindowManager()) << "openbox did not start";
    }
}

void StartedProgram::Start(const std::vector<std::string>& words, std::vector<std::string> environment)
{
    std::vector<std::string> line = {TAVILON_PROGRAM};
    line.insert(line.end(), words.begin(), words.end());
    environment.push_back("HOME=" + m_home.path());
    environment.push_back("XDG_CONFIG_HOME=" + m_home / ".config");
    // Names given in environment are set; the others of these are removed.
    const std::vector<std::string> unset{"TAVILON_BACKEND", "TAVILON_SCREENSHOT", "SDL_VIDEODRIVER", "DISPLAY",
                                         "WAYLAND_DISPLAY", "WAYLAND_SOCKET",     "XDG_RUNTIME_DIR"};
    m_program = std::make_unique<ChildProcess>(line, environment, unset, m_output / "output.txt");
    ASSERT_TRUE(m_program->Started());
}

void StartedProgram::StartOnScreen(const std::vector<std::string>& words)
{
    Start(words, {"DISPLAY=" + m_display->Name()});
}

bool StartedProgram::Ends()
{
    return Eventually([&] { return m_program->Ended(); });
}

int StartedProgram::ExitCode() const { return m_program->ExitCode().value_or(-1); }

std::string StartedProgram::Output() const { return ReadWholeFile(m_output / "output.txt"); }

std::string StartedProgram::SettingsText() const { return ReadWholeFile(m_home / ".config/tavilon/settings.reg"); }

std::string StartedProgram::WaitFor(const std::function<std::string(const Shot&)>& check)
{
    std::string complaint;
    Eventually([&] {
        m_screen.pixels = m_display->ReadScreen();
        m_screen.width = m_display->Width();
        m_screen.height = m_display->Height();
        complaint = check(m_screen);
        // An ended program will draw nothing more, so waiting out the time would only delay the
        // complaint.
        return complaint.empty() || m_program->Ended();
    });
    if (!complaint.empty() && m_program->Ended())
        complaint += " (the program ended with " + std::to_string(ExitCode()) + ")";
    return complaint;
}

bool StartedProgram::WaitUntil(const std::function<bool(const Shot&)>& holds)
{
    // The text only has to be non-empty to keep WaitFor polling; it is dropped here.
    return WaitFor([&](const Shot& s) { return holds(s) ? std::string() : std::string("not yet"); }).empty();
}

bool StartedProgram::WaitForKeyboardFocus()
{
    return Eventually([&] { return m_display->FocusWindow() != 0; }, 20);
}

bool Eventually(const std::function<bool()>& done, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The condition is tried before the clock is looked at, so it runs at least once, and once
    // more after each sleep. A slow condition can overrun the deadline, as nothing interrupts it.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void StartedProgram::Hold(KeySym key, bool down)
{
    Display* x = m_display->Connection();
    // A key code names a key, not a character: a capital letter needs Shift passed as the
    // modifier. CurrentTime is 0 and stands here for no delay.
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), down ? True : False, CurrentTime);
    // Waits until the server has handled the request, so that a screen read afterwards cannot
    // overtake the input.
    XSync(x, False);
}

void StartedProgram::Press(KeySym key, KeySym modifier)
{
    if (modifier)
        Hold(modifier, true);
    Hold(key, true);
    Hold(key, false);
    if (modifier)
        Hold(modifier, false);
}

void StartedProgram::MoveTo(int x, int y)
{
    // The -1 means the screen the pointer is on; x and y are absolute.
    XTestFakeMotionEvent(m_display->Connection(), -1, x, y, CurrentTime);
    XSync(m_display->Connection(), False);
}

void StartedProgram::Button(bool down)
{
    XTestFakeButtonEvent(m_display->Connection(), 1, down ? True : False, CurrentTime);
    XSync(m_display->Connection(), False);
}

void StartedProgram::Click(int x, int y, KeySym modifier)
{
    if (modifier)
        Hold(modifier, true);
    // A button event carries no position and happens where the pointer is, so the move comes
    // first.
    MoveTo(x, y);
    Button(true);
    Button(false);
    if (modifier)
        Hold(modifier, false);
}

void ProgramOnScreen::SetUp()
{
    StartedProgram::SetUp();
    OpenDisplay(GetParam());
}

std::string WindowManagerName(const testing::TestParamInfo<bool>& info)
{
    // GoogleTest appends this to the test's name and accepts only letters, digits and underscores,
    // hence no spaces.
    return info.param ? "WithWindowManager" : "WithoutWindowManager";
}
