/*
 * Checks the colours that reach the screen when profiles are involved. Each test encodes pictures
 * of one plain colour, writes them where the program will list them, fixes the display's profile
 * or the settings before Start, and then reads pixels back. The first test uses a profile with red
 * and green exchanged, so a converted picture cannot be mistaken for an unconverted one. The
 * second takes its expected pixels from jpgicc, run on the same JPEG bytes that the program is
 * given.
 */
#include "tests/support/app/AppTest.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/Profiles.h"

#include <cstdlib>

namespace {
class ColourTest : public AppTest {
protected:
    std::string Swapped()
    {
        const std::string swapped = SystemProfile("colord/SwappedRedAndGreen.icc");
        // An ASSERT would need a void function, so a missing profile is only recorded here and the
        // empty string goes on to the caller.
        EXPECT_FALSE(swapped.empty()) << "colord-data is not installed";
        return swapped;
    }
    std::string Picture(const std::string& name, const std::string& jpeg)
    {
        return home.WriteFile("Pics/" + name, jpeg);
    }
};

bool Within(COLORREF shown, const std::uint8_t* rgb, int tolerance)
{
    return std::abs(GetRValue(shown) - rgb[0]) <= tolerance && std::abs(GetGValue(shown) - rgb[1]) <= tolerance &&
           std::abs(GetBValue(shown) - rgb[2]) <= tolerance;
}
}

// The display's profile, from the screen or from the setting, and the setting that turns
// colour management off.
TEST_F(ColourTest, AnUntaggedRedPictureGoesToTheScreenInTheDisplaysColours)
{
    const std::string swapped = Swapped();
    const std::string profileFile = home.WriteFile("swapped.icc", swapped);
    struct Case {
        const char* name;
        std::string screenProfile;
        std::string settings;
        COLORREF shown;
    };
    // Red, RGB(255, 0, 0), comes out green through the exchanging profile. The third case keeps
    // that profile but switches management off, so red must stay red.
    const Case cases[] = {
        {"the screen's profile", swapped, "", RGB(0, 255, 0)},
        {"the setting's profile", "", "\"DisplayProfile\"=\"" + profileFile + "\"\n", RGB(0, 255, 0)},
        {"colour management off", swapped, "\"ColourManagement\"=dword:00000000\n", RGB(255, 0, 0)},
        {"no profile", "", "", RGB(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture("red.jpg", EncodeJpeg(64, 48, JpegColor::Rgb, SolidRgb(255, 0, 0)));
        WriteSettings(c.settings);
        // Assigned in every case, the empty ones too, so that no profile carries over from the
        // case before.
        displayProfile = c.screenProfile;
        ASSERT_TRUE(Start({"path", "$DIR"}));
        const CPoint centre = ViewCentre();
        EXPECT_TRUE(Near(ScreenColour(centre.x, centre.y), c.shown, 8)) << std::hex << ScreenColour(centre.x, centre.y);
        TearDown();
    }
}

// An Adobe RGB photo as LittleCMS's own program shows it in sRGB, wherever it is shown.
TEST_F(ColourTest, AnAdobeRgbPictureIsShownAsTheReferenceShowsItEverywhere)
{
    const std::string adobe = SystemProfile("colord/AdobeRGB1998.icc");
    ASSERT_FALSE(adobe.empty()) << "colord-data is not installed";
    const std::string first = WithIccProfile(EncodeJpeg(64, 48, JpegColor::Rgb, SolidRgb(40, 160, 90)), adobe);
    const std::string second = WithIccProfile(EncodeJpeg(64, 48, JpegColor::Rgb, SolidRgb(200, 60, 30)), adobe);
    const RgbPixels firstShown = ReferenceInSrgb(first, home.path());
    const RgbPixels secondShown = ReferenceInSrgb(second, home.path());
    // A failed reference run shows in the width, so this must stop the test before At(32, 24)
    // reads the middle pixel.
    ASSERT_EQ(firstShown.width, 64) << "jpgicc (liblcms2-utils) failed";
    ASSERT_EQ(secondShown.width, 64);
    Picture("p1.jpg", first);
    Picture("p2.jpg", second);
    WriteSettings();
    ASSERT_TRUE(Start({"path", "$DIR"}));
    CPoint centre = ViewCentre();
    EXPECT_TRUE(Within(ScreenColour(centre.x, centre.y), firstShown.At(32, 24), 4)) << "in the window";
    EXPECT_TRUE(Within(StripPixel(CellLeft(1) + W / 2, kCellTop + H / 2), secondShown.At(32, 24), 4)) << "in the strip";
    // The second was decoded ahead while the first was shown.
    Key(VK_SPACE);
    EXPECT_TRUE(Within(ScreenColour(centre.x, centre.y), secondShown.At(32, 24), 4)) << "through the read-ahead";
    Key(VK_F11);
    // Full screen moves the view's middle, from (601, 450) to (512, 384) on a 1024 x 768 screen,
    // so the point is taken anew.
    centre = ViewCentre();
    EXPECT_TRUE(Within(ScreenColour(centre.x, centre.y), secondShown.At(32, 24), 4)) << "in full screen";
}
