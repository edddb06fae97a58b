// The tavilon program itself on a virtual X display, without and with a window manager: it
// shows the pictures of the folder named on its command line, steps on keys, goes to full
// screen, draws its film strip, and ends cleanly on SIGTERM with its settings written.
#include "platform/core/Geometry.h"
#include "tests/program/ProgramOnScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <X11/keysym.h>

namespace {

// Where the default layout puts the panes on a 1024 x 768 screen.
const CRect kWindowedView(178, 132, kScreenWidth, kScreenHeight);
// The film is looked for around here, so that a layout a few pixels off is told as such.
constexpr int kStripLeft = 178;
constexpr int kStripTop = 38;
// The default cell size and the film's geometry inside the strip.
constexpr int kCellWidth = 99;
constexpr int kCellHeight = 66;
constexpr int kPitch = kCellWidth + 10;
constexpr int kCellTop = 14;

struct Picture {
    const char* name;
    int width;
    int height;
    std::uint32_t colour;
};
// Sorted by name, so the list order is this order.
const Picture kPictures[] = {
    {"a-red.jpg", 800, 600, kRed},
    {"b-green.jpg", 640, 480, kGreen},
    {"c-blue.jpg", 1200, 800, kBlue},
};

// Empty when the picture of the given size and colour is drawn in the area as the picture
// view draws it: reduced to fit unless actual size, never enlarged, centred, on white.
std::string CheckPicture(const Shot& screen, const CRect& area, const Picture& picture, bool actualSize)
{
    const int W = area.Width();
    const int H = area.Height();
    long long dw = picture.width;
    long long dh = picture.height;
    if (!actualSize && (dw > W || dh > H)) {
        if (static_cast<long long>(W) * dh >= static_cast<long long>(H) * dw) {
            dw = dw * H / picture.height;
            dh = H;
        } else {
            dh = dh * W / picture.width;
            dw = W;
        }
    }
    const int left = area.left + std::max(0, static_cast<int>((W - dw) / 2));
    const int top = area.top + std::max(0, static_cast<int>((H - dh) / 2));
    const int right = left + static_cast<int>(dw);
    const int bottom = top + static_cast<int>(dh);
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    const int cx = (left + right) / 2;
    const int cy = (top + bottom) / 2;
    std::vector<Probe> probes = {
        {cx, cy, picture.colour},
        {left + 2, top + 2, picture.colour},
        {right - 3, top + 2, picture.colour},
        {left + 2, bottom - 3, picture.colour},
        {right - 3, bottom - 3, picture.colour},
    };
    // White just outside the picture wherever the area leaves room; the bottom-left corner
    // holds the counter line.
    if (left - 2 >= area.left)
        probes.push_back({left - 2, cy, kWhite});
    if (right + 1 < area.right)
        probes.push_back({right + 1, cy, kWhite});
    if (top - 2 >= area.top)
        probes.push_back({cx, top - 2, kWhite});
    if (bottom + 1 < area.bottom - 14)
        probes.push_back({cx, bottom + 1, kWhite});
    probes.push_back({area.right - 1, area.top, kWhite});
    probes.push_back({area.right - 1, area.bottom - 1, kWhite});
    for (const Probe& p : probes) {
        const std::uint32_t seen = screen.At(p.x, p.y);
        if (!NearPixel(seen, p.colour, p.colour == kWhite ? 0 : 24))
            return std::string(picture.name) + ": at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                   ") the screen shows " + Hex(seen) + " where " + Hex(p.colour) + " belongs";
    }
    return "";
}

// Empty when nothing but the picture view shows: the picture at its own size, centred, and
// white everywhere else but for the grey counter line along the bottom.
std::string CheckOnlyPicture(const Shot& screen, const Picture& picture)
{
    const int left = (kScreenWidth - picture.width) / 2;
    const int top = (kScreenHeight - picture.height) / 2;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const std::uint32_t seen = screen.At(x, y);
            const bool inside = x >= left && x < left + picture.width && y >= top && y < top + picture.height;
            const std::uint32_t r = seen >> 16, g = (seen >> 8) & 0xFF, b = seen & 0xFF;
            const bool good = inside ? NearPixel(seen, picture.colour)
                                     : seen == kWhite || (y >= kScreenHeight - 14 && r == g && g == b);
            if (!good)
                return "at (" + std::to_string(x) + ", " + std::to_string(y) + ") the screen shows " + Hex(seen) +
                       (inside ? " inside " : " outside ") + picture.name;
        }
    return "";
}

// The strip's top-left corner, found by its sprocket holes near where the layout puts it.
bool FindFilm(const Shot& screen, CPoint& origin)
{
    for (int y = kStripTop - 8; y <= kStripTop + 8; ++y)
        for (int x = kStripLeft - 8; x <= kStripLeft + 8; ++x) {
            // Top sprocket row: holes in columns 5-10 and 21-26, rows 4-11, grey corners.
            const bool film = screen.At(x + 2, y + 6) == kBlack && screen.At(x + 7, y + 7) == kWhite &&
                              screen.At(x + 5, y + 4) == 0x808080 && screen.At(x + 6, y + 3) == kBlack &&
                              screen.At(x + 15, y + 7) == kBlack && screen.At(x + 23, y + 7) == kWhite &&
                              screen.At(x + 39, y + 7) == kWhite && screen.At(x + 4, y + 7) == kBlack;
            if (film) {
                origin = CPoint(x, y);
                return true;
            }
        }
    return false;
}

int CellLeft(const CPoint& film, int cell) { return film.x + 20 + cell * kPitch; }

// Whether all four lines around the cell are red.
bool Framed(const Shot& screen, const CPoint& film, int cell)
{
    const int x0 = CellLeft(film, cell);
    const int y0 = film.y + kCellTop;
    return screen.At(x0 - 1, y0 + kCellHeight / 2) == kRed &&
           screen.At(x0 + kCellWidth, y0 + kCellHeight / 2) == kRed && screen.At(x0 + kCellWidth / 2, y0 - 1) == kRed &&
           screen.At(x0 + kCellWidth / 2, y0 + kCellHeight) == kRed;
}

class Program : public ProgramOnScreen {
protected:
    void SetUp() override
    {
        ProgramOnScreen::SetUp();
        for (const Picture& p : kPictures)
            WritePicture(std::string("Pics/") + p.name, p.width, p.height, p.colour);
    }

    // Starts tavilon on the folder with these further words.
    void StartProgram(const std::string& folder, const std::vector<std::string>& words = {})
    {
        std::vector<std::string> line = {"path", folder};
        line.insert(line.end(), words.begin(), words.end());
        StartOnScreen(line);
    }

    std::string Pictures() const { return m_home / "Pics"; }
};

TEST_P(Program, ShowsStepsAndGoesToFullScreen)
{
    StartProgram(Pictures());
    // The first picture, fitted into the picture view beside the tree and under the strip.
    ASSERT_EQ(WaitFor([](const Shot& s) { return CheckPicture(s, kWindowedView, kPictures[0], false); }), "");
    ASSERT_TRUE(WaitForKeyboardFocus()) << "the program's window never took the keyboard focus";

    // The film shows the previews in list order, as they are decoded after the picture, the
    // first one framed in red.
    CPoint film;
    ASSERT_TRUE(FindFilm(m_screen, film)) << "no sprocket holes near (" << kStripLeft << ", " << kStripTop << ")";
    EXPECT_EQ(WaitFor([&film](const Shot& s) {
                  for (int cell = 0; cell < 3; ++cell) {
                      const std::uint32_t seen = s.At(CellLeft(film, cell) + kCellWidth / 2,
                                                      film.y + kCellTop + kCellHeight / 2);
                      if (!NearPixel(seen, kPictures[cell].colour))
                          return "cell " + std::to_string(cell) + " shows " + Hex(seen);
                  }
                  return std::string();
              }),
              "");
    auto frameOn = [&](int cell) {
        return [&film, cell](const Shot& s) {
            for (int other = 0; other < 4; ++other)
                if (Framed(s, film, other) != (other == cell))
                    return "the red frame is not on cell " + std::to_string(cell) + " alone";
            return std::string();
        };
    };
    EXPECT_EQ(frameOn(0)(m_screen), "");

    // Space shows the next picture; the strip's frame follows.
    Press(XK_space);
    ASSERT_EQ(WaitFor([](const Shot& s) { return CheckPicture(s, kWindowedView, kPictures[1], false); }), "");
    EXPECT_EQ(WaitFor(frameOn(1)), "");

    // Right moves only the frame; the picture view keeps its picture.
    Press(XK_Right);
    EXPECT_EQ(WaitFor(frameOn(2)), "");
    EXPECT_EQ(CheckPicture(m_screen, kWindowedView, kPictures[1], false), "");

    // Full screen: nothing but the picture, at its own size, on white.
    Press(XK_F11);
    EXPECT_EQ(WaitFor([](const Shot& s) { return CheckOnlyPicture(s, kPictures[1]); }), "");

    // Escape brings the window back as it was, the film in its place.
    Press(XK_Escape);
    EXPECT_EQ(WaitFor([](const Shot& s) { return CheckPicture(s, kWindowedView, kPictures[1], false); }), "");
    CPoint filmAgain;
    EXPECT_TRUE(FindFilm(m_screen, filmAgain) && filmAgain == film);
    EXPECT_EQ(frameOn(2)(m_screen), "");

    // SIGTERM closes the window as the window manager's close would: a clean end, with every
    // setting's default written back and the first-run mark kept.
    m_program->Signal(SIGTERM, 20000);
    ASSERT_TRUE(m_program->ExitCode().has_value());
    EXPECT_EQ(*m_program->ExitCode(), 0);
    const std::string settings = SettingsText();
    EXPECT_NE(settings.find("\"FirstRun\"=dword:00000001"), std::string::npos) << settings;
    for (const char* written : {"\"PreViewX\"=dword:00000063", "\"PreViewY\"=dword:00000042",
                                "\"PanoramaRatio\"=dword:00000002", "\"AutoShowDelay\"=dword:0000000a",
                                "\"PictureCacheSize\"=dword:00000004", "\"PreViewCacheSize\"=dword:00000019"})
        EXPECT_NE(settings.find(written), std::string::npos) << written << " is missing from\n" << settings;
}

// No click first: the keys reach the picture at once, and Escape leaves full screen.
TEST_P(Program, StartedInFullScreenTakesLettersAndEscapeAtOnce)
{
    StartProgram(Pictures(), {"viewmode", "fullscreen"});
    ASSERT_EQ(WaitFor([](const Shot& s) { return CheckOnlyPicture(s, kPictures[0]); }), "");
    ASSERT_TRUE(WaitForKeyboardFocus()) << "the program's window never took the keyboard focus";
    Press(XK_k);
    ASSERT_EQ(WaitFor([](const Shot& s) { return CheckOnlyPicture(s, kPictures[1]); }), "");
    Press(XK_Escape);
    EXPECT_EQ(WaitFor([](const Shot& s) { return CheckPicture(s, kWindowedView, kPictures[1], false); }), "");
}

// With the last picture gone the screen is white, and Escape still brings the window back.
TEST_P(Program, DeletingTheLastPictureInFullScreenLeavesTheWayBack)
{
    const std::string path = WritePicture(std::string("Single/") + kPictures[0].name, kPictures[0].width,
                                          kPictures[0].height, kRed);
    StartProgram(m_home / "Single", {"viewmode", "fullscreen"});
    ASSERT_EQ(WaitFor([](const Shot& s) { return CheckOnlyPicture(s, kPictures[0]); }), "");
    ASSERT_TRUE(WaitForKeyboardFocus()) << "the program's window never took the keyboard focus";

    Press(XK_Delete);
    // The question covers part of the picture; Y answers it.
    ASSERT_EQ(WaitFor([](const Shot& s) { return CheckOnlyPicture(s, kPictures[0]).empty() ? "no question" : ""; }),
              "");
    Press(XK_y);
    const auto allWhite = [](const Shot& s) {
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (s.At(x, y) != kWhite)
                    return "at (" + std::to_string(x) + ", " + std::to_string(y) + ") the screen shows " +
                           Hex(s.At(x, y));
        return std::string();
    };
    ASSERT_EQ(WaitFor(allWhite), "");
    EXPECT_FALSE(std::ifstream(path).good());

    Press(XK_Escape);
    EXPECT_EQ(WaitFor([](const Shot& s) {
                  CPoint film;
                  if (!FindFilm(s, film))
                      return std::string("no film where the window shows it");
                  return s.At(kWindowedView.left + 100, kWindowedView.top + 100) == kWhite
                             ? std::string()
                             : std::string("the picture view is not white");
              }),
              "");
}

INSTANTIATE_TEST_SUITE_P(RealScreen, Program, testing::Values(false, true), WindowManagerName);

}
