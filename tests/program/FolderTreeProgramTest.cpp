// The folder tree of the program itself on a virtual X display, without and with a window
// manager: it shows the desktop's items with their icons, a click on a folder shows its
// first picture, a Ctrl+click on the parent the merged list, and after Alt+F4 or a close
// signal a start without words comes back to the same folder.
#include "tests/program/ProgramOnScreen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <X11/keysym.h>

namespace {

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
constexpr int kViewCentreX = (178 + kScreenWidth) / 2;
constexpr int kViewCentreY = (132 + kScreenHeight) / 2;

class FolderTreeProgram : public ProgramOnScreen {
protected:
    void SetUp() override
    {
        ProgramOnScreen::SetUp();
        // Home/photos holds a blue picture and the folder trip, which holds a red and a green.
        WritePicture("photos/a-blue.jpg", 320, 240, kBlue);
        WritePicture("photos/trip/b-red.jpg", 320, 240, kRed);
        WritePicture("photos/trip/c-green.jpg", 320, 240, kGreen);
    }

    bool WaitForPicture(std::uint32_t colour)
    {
        return WaitUntil([colour](const Shot& s) { return NearPixel(s.At(kViewCentreX, kViewCentreY), colour); });
    }
    // Whether a row shows a label at the depth, on the tree's white beside it.
    static bool RowShows(const Shot& s, int row, int depth)
    {
        return s.HasInk(LabelLeft(depth) + 2, RowTop(row) + 3, LabelLeft(depth) + 30, RowTop(row) + kRowHeight - 3) &&
               s.At(160, RowTop(row) + kRowHeight / 2) == kWhite;
    }

    void ClickRow(int row, int depth, bool ctrl = false)
    {
        Click(LabelLeft(depth) + 8, RowTop(row) + kRowHeight / 2, ctrl ? XK_Control_L : 0);
    }
    void ClickButton(int row, int depth) { Click(ButtonX(depth), RowTop(row) + kRowHeight / 2); }
};

TEST_P(FolderTreeProgram, PicksFoldersAndFindsTheLastOneAgain)
{
    StartOnScreen();
    // Home, Computer and Network, each with a label and an icon of its own.
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return RowShows(s, 0, 0) && RowShows(s, 1, 0) && RowShows(s, 2, 0); }))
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
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return RowShows(s, 1, 1) && RowShows(s, 3, 0); })) << "Home did not open";
    ClickButton(1, 1);
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return RowShows(s, 2, 2) && RowShows(s, 4, 0); }))
        << "photos did not open";

    ClickRow(2, 2);
    EXPECT_TRUE(WaitForPicture(kRed)) << "trip's first picture is not shown";
    // The merged list of photos and trip begins with photos' own blue picture.
    ClickRow(1, 1, true);
    EXPECT_TRUE(WaitForPicture(kBlue)) << "the Ctrl+click did not show the merged list";

    Press(XK_F4, XK_Alt_L);
    ASSERT_TRUE(Ends()) << "Alt+F4 did not end the program";
    EXPECT_EQ(ExitCode(), 0);
    const std::string settings = SettingsText();
    EXPECT_NE(settings.find("\"LastUsedFolder\"=\"Home/photos/\""), std::string::npos) << settings;

    // Again, without words: photos is selected (its row highlighted) and its picture shown.
    StartOnScreen();
    EXPECT_TRUE(WaitForPicture(kBlue)) << "the last folder was not loaded";
    EXPECT_TRUE(WaitUntil([](const Shot& s) {
        const std::uint32_t behind = s.At(LabelLeft(1) + 1, RowTop(1) + 2);
        return RowShows(s, 1, 1) && behind != kWhite;
    })) << "photos is not selected";
}

// A picture opened as a file manager opens it: its folder is selected in the tree, the info
// screen gives the picture back, and the folder is the one the next start returns to.
TEST_P(FolderTreeProgram, APictureOpenedFromOutsideKeepsItsPlace)
{
    StartOnScreen({m_home / "photos/trip/c-green.jpg"});
    ASSERT_TRUE(WaitForPicture(kGreen)) << "the picture opened is not shown";
    EXPECT_TRUE(WaitUntil([](const Shot& s) {
        const std::uint32_t behind = s.At(LabelLeft(2) + 1, RowTop(2) + 2);
        return RowShows(s, 2, 2) && behind != kWhite;
    })) << "trip is not selected";
    ASSERT_TRUE(WaitForKeyboardFocus());

    Press(XK_F1);
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return !NearPixel(s.At(kViewCentreX, kViewCentreY), kGreen); }))
        << "the info screen did not open";
    Press(XK_Escape);
    EXPECT_TRUE(WaitForPicture(kGreen)) << "Escape did not give the picture back";

    m_program->Signal(SIGTERM, 20000);
    ASSERT_TRUE(Ends());
    const std::string settings = SettingsText();
    EXPECT_NE(settings.find("\"LastUsedFolder\"=\"Home/photos/trip/\""), std::string::npos) << settings;
    StartOnScreen();
    EXPECT_TRUE(WaitForPicture(kRed)) << "the next start did not return to trip";
}

// A close signal (a closed terminal too) ends the program as the window's close does, with
// the folder selected written: the line, taken out of the file while the program runs, is
// back after the close.
TEST_P(FolderTreeProgram, CloseSignalsWriteTheFolderSelected)
{
    const std::string settings = ".config/tavilon/settings.reg";
    const std::string header = "REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n";
    const std::string folder = "\"LastUsedFolder\"=\"Home/photos/trip/\"";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        m_home.WriteFile(settings, header + folder + "\n");
        StartOnScreen();
        ASSERT_TRUE(WaitForPicture(kRed)) << "the last folder was not loaded";
        m_home.WriteFile(settings, header);
        m_program->Signal(signal, 20000);
        EXPECT_EQ(ExitCode(), 0);
        EXPECT_NE(SettingsText().find(folder), std::string::npos) << SettingsText();
    }
}

INSTANTIATE_TEST_SUITE_P(RealScreen, FolderTreeProgram, testing::Values(false, true), WindowManagerName);

}
