// The folder tree of the program itself on a virtual X display, without and with a window
// manager: it shows the desktop's items with their icons, a click on a folder shows its
// first picture, a Ctrl+click on the parent the merged list, and after Alt+F4 a start
// without words comes back to the same folder.
#include "tests/support/ChildProcess.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// Where the default layout puts the tree's rows and the picture view's centre: rows of 18
// pixels from the top of the tree's client area, labels one indent further right for each
// level, the icon before the label and the expand button half an indent before the icon.
constexpr int kTreeTop = 30;
constexpr int kRowHeight = 18;
constexpr int kIndent = 19;
constexpr int kLabelLeft = 38;
int RowTop(int row) { return kTreeTop + row * kRowHeight; }
int LabelLeft(int depth) { return kLabelLeft + depth * kIndent; }
int IconLeft(int depth) { return LabelLeft(depth) - 19; }
int ButtonX(int depth) { return IconLeft(depth) - kIndent / 2; }
constexpr int kViewCentreX = (178 + kWidth) / 2;
constexpr int kViewCentreY = (132 + kHeight) / 2;

struct Shot {
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const
    {
        if (pixels.size() != static_cast<size_t>(kWidth) * kHeight || x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return 0xFF000000;
        return pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
    }
    // The pixels of a square, as a key that tells icons apart.
    std::vector<std::uint32_t> Square(int left, int top, int size) const
    {
        std::vector<std::uint32_t> square;
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x)
                square.push_back(At(x, y));
        return square;
    }
    bool HasInk(int left, int top, int right, int bottom) const
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (At(x, y) != kWhite)
                    return true;
        return false;
    }
};

bool Near(std::uint32_t seen, std::uint32_t wanted)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((wanted >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

class FolderTreeProgram : public testing::TestWithParam<bool> {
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
        // Home/photos holds a blue picture and the folder trip, which holds a red and a green.
        const auto write = [this](const std::string& relative, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            m_home.WriteFile(relative, EncodeJpeg(320, 240, JpegColor::Rgb, SolidRgb(r, g, b)));
        };
        write("photos/a-blue.jpg", 0, 0, 255);
        write("photos/trip/b-red.jpg", 255, 0, 0);
        write("photos/trip/c-green.jpg", 0, 255, 0);
        // Not a first run, so that no info screen comes first.
        m_home.WriteFile(".config/tavilon/settings.reg", "REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n");
    }

    void TearDown() override
    {
        if (HasFailure() && m_program) {
            const std::string output = ReadWholeFile(m_output.path() + "/output.txt");
            if (!output.empty())
                std::printf("The program wrote:\n%s\n", output.c_str());
        }
        m_program.reset();
        m_display.reset();
    }

    void StartProgram()
    {
        m_program = std::make_unique<ChildProcess>(
            std::vector<std::string>{TAVILON_PROGRAM},
            std::vector<std::string>{"DISPLAY=" + m_display->Name(), "HOME=" + m_home.path(),
                                     "XDG_CONFIG_HOME=" + m_home.path() + "/.config"},
            std::vector<std::string>{"TAVILON_BACKEND", "TAVILON_SCREENSHOT"}, m_output.path() + "/output.txt");
        ASSERT_TRUE(m_program->Started());
    }

    // Reads the screen until check() holds; false when it never does.
    bool WaitFor(const std::function<bool(const Shot&)>& check)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            m_screen.pixels = m_display->ReadScreen();
            if (check(m_screen))
                return true;
            if (m_program->Ended() || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    bool WaitForPicture(std::uint32_t colour)
    {
        return WaitFor([colour](const Shot& s) { return Near(s.At(kViewCentreX, kViewCentreY), colour); });
    }
    // Whether a row shows a label at the depth, on the tree's white beside it.
    static bool RowShows(const Shot& s, int row, int depth)
    {
        return s.HasInk(LabelLeft(depth) + 2, RowTop(row) + 3, LabelLeft(depth) + 30, RowTop(row) + kRowHeight - 3) &&
               s.At(160, RowTop(row) + kRowHeight / 2) == kWhite;
    }

    void Click(int x, int y, bool ctrl = false)
    {
        Display* d = m_display->Connection();
        const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
        if (ctrl)
            XTestFakeKeyEvent(d, control, True, CurrentTime);
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        if (ctrl)
            XTestFakeKeyEvent(d, control, False, CurrentTime);
        XSync(d, False);
    }
    void ClickRow(int row, int depth, bool ctrl = false)
    {
        Click(LabelLeft(depth) + 8, RowTop(row) + kRowHeight / 2, ctrl);
    }
    void ClickButton(int row, int depth) { Click(ButtonX(depth), RowTop(row) + kRowHeight / 2); }

    void AltF4()
    {
        Display* d = m_display->Connection();
        const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L);
        const KeyCode f4 = XKeysymToKeycode(d, XK_F4);
        XTestFakeKeyEvent(d, alt, True, CurrentTime);
        XTestFakeKeyEvent(d, f4, True, CurrentTime);
        XTestFakeKeyEvent(d, f4, False, CurrentTime);
        XTestFakeKeyEvent(d, alt, False, CurrentTime);
        XSync(d, False);
    }

    bool WaitForKeyboardFocus()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_display->FocusWindow() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return m_display->FocusWindow() != 0;
    }

    TempDir m_home;
    TempDir m_output;
    std::unique_ptr<VirtualDisplay> m_display;
    std::unique_ptr<ChildProcess> m_program;
    Shot m_screen;
};

TEST_P(FolderTreeProgram, PicksFoldersAndFindsTheLastOneAgain)
{
    StartProgram();
    // Home, Computer and Network, each with a label and an icon of its own.
    ASSERT_TRUE(WaitFor([](const Shot& s) { return RowShows(s, 0, 0) && RowShows(s, 1, 0) && RowShows(s, 2, 0); }))
        << "the tree's three rows never showed";
    std::set<std::vector<std::uint32_t>> icons;
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(m_screen.HasInk(IconLeft(0), RowTop(row) + 1, IconLeft(0) + 16, RowTop(row) + 17)) << row;
        icons.insert(m_screen.Square(IconLeft(0), RowTop(row) + 1, 16));
    }
    EXPECT_EQ(icons.size(), 3u) << "the icons are not all different";
    EXPECT_FALSE(RowShows(m_screen, 3, 0));
    ASSERT_TRUE(WaitForKeyboardFocus());

    // Home opened, then photos; trip is the third row.
    ClickButton(0, 0);
    ASSERT_TRUE(WaitFor([](const Shot& s) { return RowShows(s, 1, 1) && RowShows(s, 3, 0); })) << "Home did not open";
    ClickButton(1, 1);
    ASSERT_TRUE(WaitFor([](const Shot& s) { return RowShows(s, 2, 2) && RowShows(s, 4, 0); })) << "photos did not open";

    ClickRow(2, 2);
    EXPECT_TRUE(WaitForPicture(kRed)) << "trip's first picture is not shown";
    // The merged list of photos and trip begins with photos' own blue picture.
    ClickRow(1, 1, true);
    EXPECT_TRUE(WaitForPicture(kBlue)) << "the Ctrl+click did not show the merged list";

    AltF4();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m_program->Ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(m_program->ExitCode().has_value()) << "Alt+F4 did not end the program";
    EXPECT_EQ(*m_program->ExitCode(), 0);
    const std::string settings = ReadWholeFile(m_home.path() + "/.config/tavilon/settings.reg");
    EXPECT_NE(settings.find("\"LastUsedFolder\"=\"Home/photos/\""), std::string::npos) << settings;

    // Again, without words: photos is selected (its row highlighted) and its picture shown.
    StartProgram();
    EXPECT_TRUE(WaitForPicture(kBlue)) << "the last folder was not loaded";
    EXPECT_TRUE(WaitFor([](const Shot& s) {
        const std::uint32_t behind = s.At(LabelLeft(1) + 1, RowTop(1) + 2);
        return RowShows(s, 1, 1) && behind != kWhite;
    })) << "photos is not selected";
}

INSTANTIATE_TEST_SUITE_P(RealScreen, FolderTreeProgram, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithWindowManager" : "WithoutWindowManager";
                         });

}
