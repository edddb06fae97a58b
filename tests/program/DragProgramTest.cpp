// The tavilon program on a virtual X display, without and with a window manager: the left
// button drags the picture shown onto a folder of the tree, which moves its file there and
// shows the next picture; with Ctrl held the file is copied instead.
#include "tests/program/ProgramOnScreen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>

#include <X11/keysym.h>
// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

// Where the default layout puts things on a 1024 x 768 screen: the middle of the picture view,
// and in the tree (rows of 18 pixels from y = 30), with Home open down to the folder shown,
// the label of Home's first child b on the second row, and the fourth row, which Computer
// takes.
constexpr int kViewX = 601;
constexpr int kViewY = 450;
constexpr int kLabelBX = 62;
constexpr int kLabelBY = 57;
constexpr int kFourthRowY = 93;

struct Picture {
    const char* name;
    std::uint32_t colour;
};
const Picture kPictures[] = {{"1-red.jpg", kRed}, {"2-green.jpg", kGreen}, {"3-blue.jpg", kBlue}};

class DragProgram : public ProgramOnScreen {
protected:
    void SetUp() override
    {
        ProgramOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const Picture& p : kPictures)
            WritePicture("Pics/" + std::string(p.name), 640, 480, p.colour);
        m_home.MakeDir("b");
        StartOnScreen({"path", m_home / "Pics"});
    }

    static bool Shows(const Shot& s, const Picture& picture) { return NearPixel(s.At(kViewX, kViewY), picture.colour); }
    // With the button held, over b's row at x until the drag has marked b: moves that come just
    // after a press may be lost under a window manager.
    bool MarkB(int x)
    {
        int wiggle = 0;
        return WaitUntil([&](const Shot& s) {
            MoveTo(x + (++wiggle % 2), kLabelBY);
            return s.At(kLabelBX - 2, kLabelBY - 8) != kWhite;
        });
    }
    static bool DarkPixelInRow(const Shot& s, int y)
    {
        for (int x = 38; x < 100; ++x)
            if ((s.At(x, y) & 0xFF) < 0x80)
                return true;
        return false;
    }
};

TEST_P(DragProgram, MovesOntoAFolderOfTheTreeAndCopiesWithCtrl)
{
    const std::string red = m_home / "Pics/1-red.jpg";
    const std::string green = m_home / "Pics/2-green.jpg";
    const std::string redBytes = ReadWholeFile(red);
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return Shows(s, kPictures[0]); })) << "the first picture never showed";

    // The tree is open down to the folder shown: b and Pics below Home, Computer moved down.
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return DarkPixelInRow(s, kFourthRowY); })) << "Home is not open";

    // The move: the drag marks b as it passes over it, and the release there drops onto it.
    MoveTo(kViewX, kViewY);
    Button(true);
    MoveTo(kViewX + 10, kViewY + 10);
    MoveTo(kLabelBX, kLabelBY);
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return s.At(kLabelBX - 2, kLabelBY - 8) != kWhite; }))
        << "b was not marked";
    Button(false);
    // Off the tree at once: a hover still pending opens the folder under the cursor when it
    // fires, which on a busy machine can be after the drop.
    MoveTo(kViewX, kViewY);
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return Shows(s, kPictures[1]); })) << "the next picture did not show";
    EXPECT_FALSE(fs::exists(red));
    EXPECT_EQ(ReadWholeFile(m_home / "b/1-red.jpg"), redBytes);

    // The copy: Ctrl held at the press; the picture stays in the list and on the screen. The
    // press is away from the last one, so that it makes no double click with it.
    const std::string greenBytes = ReadWholeFile(green);
    Hold(XK_Control_L, true);
    MoveTo(kViewX + 100, kViewY);
    Button(true);
    MoveTo(kViewX + 110, kViewY + 10);
    MoveTo(kLabelBX, kLabelBY);
    Button(false);
    MoveTo(kViewX, kViewY);
    Hold(XK_Control_L, false);
    ASSERT_TRUE(WaitUntil([&](const Shot&) { return ReadWholeFile(m_home / "b/2-green.jpg") == greenBytes; }))
        << "the copy did not come";
    EXPECT_EQ(ReadWholeFile(green), greenBytes);
    EXPECT_TRUE(Shows(m_screen, kPictures[1]));

    m_program->Signal(SIGTERM, 20000);
    ASSERT_TRUE(m_program->ExitCode().has_value());
    EXPECT_EQ(*m_program->ExitCode(), 0);
    // The folder remembered is the one shown, not the one dropped onto.
    EXPECT_NE(SettingsText().find("\"LastUsedFolder\"=\"Home/Pics/\""), std::string::npos) << SettingsText();
}

// Another program's window of one colour, such as a popup that comes up over everything: made
// on the test's own connection to the X server, and left where it is put by a window manager.
class OtherProgramWindow {
public:
    static constexpr std::uint32_t kColour = 0xFF00FF;

    OtherProgramWindow(Display* x, int left, int top, int width, int height) : m_x(x)
    {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = kColour;
        attributes.override_redirect = True;
        m_window = XCreateWindow(x, DefaultRootWindow(x), left, top, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixel | CWOverrideRedirect, &attributes);
        XMapRaised(x, m_window);
        XSync(x, False);
    }
    ~OtherProgramWindow()
    {
        XDestroyWindow(m_x, m_window);
        XSync(m_x, False);
    }
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

private:
    Display* m_x;
    Window m_window;
};

// The other window comes up during the drag (a press on the program's window would raise it
// above one that was there before) and covers the right half of b's label: a release there moves
// nothing, while a drop beside it, on b's icon, still moves the picture shown.
TEST_P(DragProgram, NoDropGoesThroughAnotherProgramsWindowOverTheTree)
{
    constexpr int kIconBX = 46;
    constexpr int kCoveredX = kLabelBX + 3;
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return Shows(s, kPictures[0]); })) << "the first picture never showed";
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return DarkPixelInRow(s, kFourthRowY); })) << "Home is not open";

    MoveTo(kViewX, kViewY);
    Button(true);
    MoveTo(kViewX + 10, kViewY + 10);
    OtherProgramWindow other(m_display->Connection(), kLabelBX, kLabelBY - 20, 200, 40);
    ASSERT_TRUE(WaitUntil([](const Shot& s) {
        return s.At(kCoveredX, kLabelBY) == OtherProgramWindow::kColour &&
               s.At(kLabelBX - 2, kLabelBY) != OtherProgramWindow::kColour;
    })) << "the other window is not over b";
    MoveTo(kCoveredX, kLabelBY);
    MoveTo(kCoveredX + 1, kLabelBY);
    Button(false);
    // Back on the program's window (the first move only enters it), where a key shows the next
    // picture: the release before it has been handled once that shows.
    MoveTo(kViewX + 90, kViewY);
    MoveTo(kViewX + 100, kViewY);
    Press(XK_space);
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return Shows(s, kPictures[1]) || Shows(s, kPictures[2]); }));
    EXPECT_TRUE(Shows(m_screen, kPictures[1])) << "the release over the other window moved the picture";
    EXPECT_TRUE(fs::exists(m_home / "Pics/1-red.jpg"));
    EXPECT_TRUE(fs::is_empty(m_home / "b"));

    // On b's icon this time.
    Button(true);
    MoveTo(kViewX + 110, kViewY + 10);
    ASSERT_TRUE(MarkB(kIconBX)) << "b was not marked";
    Button(false);
    MoveTo(kViewX, kViewY);
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return Shows(s, kPictures[2]); })) << "the drop beside it moved nothing";
    EXPECT_TRUE(fs::exists(m_home / "b/2-green.jpg"));
    EXPECT_TRUE(fs::exists(m_home / "Pics/1-red.jpg"));
}

// A Ctrl copy onto a folder that holds a file of the picture's name replaces nothing: the
// copy's message comes, and both files stay as they were.
TEST_P(DragProgram, ACopyOntoAFileOfTheNameReplacesNothing)
{
    const std::string red = m_home / "Pics/1-red.jpg";
    const std::string redBytes = ReadWholeFile(red);
    const std::string other = m_home.WriteFile("b/1-red.jpg", "another file of that name");
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return Shows(s, kPictures[0]); })) << "the first picture never showed";
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return DarkPixelInRow(s, kFourthRowY); })) << "Home is not open";

    Hold(XK_Control_L, true);
    MoveTo(kViewX, kViewY);
    Button(true);
    Hold(XK_Control_L, false);
    MoveTo(kViewX + 10, kViewY + 10);
    ASSERT_TRUE(MarkB(kLabelBX)) << "b was not marked";
    Button(false);
    MoveTo(kViewX, kViewY);
    // The message box's grey face, in the middle of the screen.
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return s.At(kScreenWidth / 2, kScreenHeight / 2) == 0xC0C0C0; }))
        << "no message came";
    EXPECT_EQ(ReadWholeFile(other), "another file of that name");
    EXPECT_EQ(ReadWholeFile(red), redBytes);
    Press(XK_Return);
    EXPECT_TRUE(WaitUntil([](const Shot& s) { return Shows(s, kPictures[0]); })) << "the picture is gone";
    EXPECT_EQ(ReadWholeFile(red), redBytes);
}

// Another picture shown while the button is held (here by a key) ends the drag: the release
// over a folder moves nothing, neither the picture pressed on nor the one shown now.
TEST_P(DragProgram, AKeyDuringADragMakesTheReleaseDropNothing)
{
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return Shows(s, kPictures[0]); })) << "the first picture never showed";
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return DarkPixelInRow(s, kFourthRowY); })) << "Home is not open";
    MoveTo(kViewX, kViewY);
    Button(true);
    MoveTo(kViewX + 10, kViewY + 10);
    ASSERT_TRUE(MarkB(kLabelBX)) << "b was not marked";
    Press(XK_space);
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return Shows(s, kPictures[1]); })) << "the key did not step";
    Button(false);
    // A second key: once it shows, the release before it has been handled.
    MoveTo(kViewX + 100, kViewY);
    Press(XK_space);
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return Shows(s, kPictures[2]); })) << "the second key did not step";
    EXPECT_TRUE(fs::is_empty(m_home / "b"));
    EXPECT_TRUE(fs::exists(m_home / "Pics/1-red.jpg"));
    EXPECT_TRUE(fs::exists(m_home / "Pics/2-green.jpg"));
}

INSTANTIATE_TEST_SUITE_P(RealScreen, DragProgram, testing::Values(false, true), WindowManagerName);

}
