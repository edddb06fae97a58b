// The tavilon program in full screen on a 1920 x 1080 virtual X display, without and with a
// window manager: a photo taller than the screen is shown whole.
#include "platform/core/Geometry.h"
#include "tests/program/ProgramOnScreen.h"
#include "tests/support/JpegWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 3000 x 4000 photo is decoded at 1/2, as 1500 x 2000, and fitted to the screen's height.
constexpr int kPhotoWidth = 3000;
constexpr int kPhotoHeight = 4000;
const CRect kDrawn(555, 0, 555 + 810, 1080);

class FullScreenProgram : public StartedProgram, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        OpenDisplay(GetParam(), kWidth, kHeight);
    }
};

// Empty when the photo, red with its bottom tenth blue, stands on kDrawn with white beside it.
std::string CheckWhole(const Shot& screen)
{
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    const int cx = (kDrawn.left + kDrawn.right) / 2;
    const int cy = (kDrawn.top + kDrawn.bottom) / 2;
    const Probe probes[] = {
        {kDrawn.left, cy, kRed},
        {kDrawn.right - 1, cy, kRed},
        {cx, kDrawn.top, kRed},
        {cx, kDrawn.bottom - 1, kBlue},
        {kDrawn.left + 2, kDrawn.bottom - 3, kBlue},
        {kDrawn.left - 1, cy, kWhite},
        {kDrawn.right, cy, kWhite},
        {0, 0, kWhite},
        {kWidth - 1, kHeight - 1, kWhite},
    };
    for (const Probe& p : probes) {
        const std::uint32_t seen = screen.At(p.x, p.y);
        if (!NearPixel(seen, p.colour, p.colour == kWhite ? 0 : 40))
            return "at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") the screen shows " + Hex(seen) +
                   " where " + Hex(p.colour) + " belongs";
    }
    return "";
}

TEST_P(FullScreenProgram, ShowsAPortraitPhotoWhole)
{
    m_home.WriteFile("Pics/photo.jpg",
                     EncodeJpeg(kPhotoWidth, kPhotoHeight, JpegColor::Rgb, [](int, int y, std::uint8_t* rgb) {
                         const bool bottom = y >= kPhotoHeight - kPhotoHeight / 10;
                         rgb[0] = bottom ? 0 : 255;
                         rgb[1] = 0;
                         rgb[2] = bottom ? 255 : 0;
                     }));
    StartOnScreen({"path", m_home / "Pics", "viewmode", "fullscreen"});
    EXPECT_EQ(WaitFor(CheckWhole), "");
    m_program->Signal(SIGTERM, 20000);
    EXPECT_EQ(ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(RealScreen, FullScreenProgram, testing::Values(false, true), WindowManagerName);

}
