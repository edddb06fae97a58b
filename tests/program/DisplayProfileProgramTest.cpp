// The display's colour profile as the desktop's colour daemon publishes it on X11: the
// _ICC_PROFILE property of the root window, read at the start and whenever it changes.
#include "tests/program/ProgramOnScreen.h"
#include "tests/support/Profiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

class DisplayProfileProgram : public ProgramOnScreen {
protected:
    void SetProfile(const std::string& icc)
    {
        Display* display = m_display->Connection();
        const Atom property = XInternAtom(display, "_ICC_PROFILE", False);
        if (icc.empty())
            XDeleteProperty(display, DefaultRootWindow(display), property);
        else
            XChangeProperty(display, DefaultRootWindow(display), property, XA_CARDINAL, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(icc.data()), static_cast<int>(icc.size()));
        XFlush(display);
    }

    // Until the middle of the screen, where the full-screen picture is, shows the colour.
    std::string WaitForMiddle(std::uint32_t colour)
    {
        return WaitFor([colour](const Shot& s) {
            const std::uint32_t seen = s.At(kScreenWidth / 2, kScreenHeight / 2);
            return NearPixel(seen, colour) ? std::string() : "the picture shows " + Hex(seen);
        });
    }
};

TEST_P(DisplayProfileProgram, AnUntaggedRedPictureGoesToTheScreenInTheRootWindowsProfile)
{
    const std::string swapped = SystemProfile("colord/SwappedRedAndGreen.icc");
    ASSERT_FALSE(swapped.empty()) << "colord-data is not installed";
    WritePicture("Pics/red.jpg", 400, 300, kRed);
    SetProfile(swapped);
    StartOnScreen({"path", m_home / "Pics", "viewmode", "fullscreen"});
    EXPECT_EQ(WaitForMiddle(kGreen), "") << "with the profile there at the start";
    // The cached bitmap was made for the old profile: it is made again and shown at once.
    SetProfile("");
    EXPECT_EQ(WaitForMiddle(kRed), "") << "after the profile was removed";
    SetProfile(swapped);
    EXPECT_EQ(WaitForMiddle(kGreen), "") << "after the profile was set again";
}

INSTANTIATE_TEST_SUITE_P(RealScreen, DisplayProfileProgram, testing::Values(false, true), WindowManagerName);

}
