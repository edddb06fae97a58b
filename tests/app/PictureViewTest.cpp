// What the picture view draws: the counter line, the picture fitted or at its own size, and a
// panorama panned in full screen.
#include "tests/app/AppFixture.h"

#include "platform/gdi/Gdi.h"
#include "tests/support/JpegWriter.h"

namespace {
// The counter line as the view is to write it, on white.
Surface CounterLine(const CString& text)
{
    // The font, its height and the grey below must equal what the view uses, as the caller
    // compares pixel by pixel.
    HFONT font = CreateFontA(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                             CLIP_CHARACTER_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Verdana");
    // The line's width is known only once the text is measured, and measuring needs a device
    // context with the font selected; a surface of one pixel is enough for that.
    Surface probe(1, 1);
    CDC measure(&probe, CPoint(0, 0), CRect(0, 0, 1, 1));
    measure.SelectObject(font);
    const CSize extent = measure.GetTextExtent(text);
    Surface line(extent.cx, 14, 0xFFFFFF);
    CDC dc(&line, CPoint(0, 0), CRect(0, 0, extent.cx, 14));
    dc.SelectObject(font);
    dc.SetTextColor(RGB(128, 128, 128));
    dc.TextOut(0, 0, text);
    DeleteObject(font);
    return line;
}

// The limits leave room for what JPEG loses on pure red. White fails on its green part; blue is
// not looked at.
bool IsRed(std::uint32_t pixel) { return ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) < 60; }
}

// Two steps right from picture 1 reach picture 3, hence "3/12". The line is 14 pixels high, so on
// a screen of 600 rows it fills rows 586 to 599, and row 585 above it must still be white.
TEST_F(AppTest, CounterLineStandsInTheBottomLeftCorner)
{
    WritePictures(12, 40, 30);
    ASSERT_TRUE(Start({"path", "$DIR", "viewmode", "fullscreen"}, 800, 600));
    Frame().SetActiveView(&View());
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    ASSERT_EQ(View().ClientRectOnScreen(), CRect(0, 0, 800, 600));

    const Surface expected = CounterLine(CString("3/12 : ") + PicturePath(3).c_str());
    // An empty or very narrow expected line would let the comparison below pass without having
    // compared much.
    ASSERT_GT(expected.Width(), 100);
    // Differences are counted, so that a wrong font gives one failure with a number instead of
    // hundreds.
    int differing = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < expected.Width(); ++x)
            differing += PixelAt(x, 586 + y) != expected.Pixel(x, y);
    EXPECT_EQ(differing, 0);
    for (int x = 0; x < expected.Width(); ++x)
        ASSERT_TRUE(IsWhite(PixelAt(x, 585))) << x;
}

TEST_F(AppTest, EmptyFolderLeavesTheViewWhite)
{
    WritePictures(0);
    ASSERT_TRUE(Start({"path", "$DIR"}));
    EXPECT_TRUE(View().m_strPath.IsEmpty());
    const CRect r = View().ClientRectOnScreen();
    int coloured = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            coloured += !IsWhite(PixelAt(x, y));
    EXPECT_EQ(coloured, 0);
}

// 1000 x 600 is fitted into the 846 x 636 view as 846 x 507 from y = 64, and shown at its
// own size in the middle of the screen in full screen.
TEST_F(AppTest, PictureIsFittedInTheWindowAndOwnSizeInFullScreen)
{
    // The folder is made by hand because this picture is written directly, not through
    // WritePictures.
    pictures.MakeDir("Pics");
    WriteJpeg(PicturePath(1), 1000, 600, JpegColor::Rgb, SolidRgb(255, 0, 0));
    ASSERT_TRUE(Start({"path", "$DIR"}));
    const CRect v = View().ClientRectOnScreen();
    // Width decides the scale: 600 * 846 / 1000 gives 507 rows, and (636 - 507) / 2 gives 64 above
    // them. The picture so covers rows 64 to 570, and 63 and 571 are the first white ones on
    // either side. Sideways it reaches both edges.
    EXPECT_TRUE(IsWhite(PixelAt(v.left + 400, v.top + 63)));
    EXPECT_TRUE(IsRed(PixelAt(v.left + 400, v.top + 64)));
    EXPECT_TRUE(IsRed(PixelAt(v.left, v.top + 300)));
    EXPECT_TRUE(IsRed(PixelAt(v.right - 1, v.top + 300)));
    EXPECT_TRUE(IsRed(PixelAt(v.left + 400, v.top + 570)));
    EXPECT_TRUE(IsWhite(PixelAt(v.left + 400, v.top + 571)));

    Key(VK_F11);
    // At its own size the picture leaves 12 columns on the left, so it covers 12 to 1011, and 84
    // rows above it. That is the middle of a screen of 1024 x 768.
    EXPECT_TRUE(IsWhite(PixelAt(11, 384)));
    EXPECT_TRUE(IsRed(PixelAt(12, 384)));
    EXPECT_TRUE(IsRed(PixelAt(1011, 384)));
    EXPECT_TRUE(IsWhite(PixelAt(1012, 384)));
    EXPECT_TRUE(IsWhite(PixelAt(500, 83)));
    EXPECT_TRUE(IsRed(PixelAt(500, 84)));
}

// The accepted range ends at 1000, which is 3e8 in hex; 3e9 is one too many, and ffffffff reads as
// -1. A missing value and a refused one both end up in the file as 4.
TEST_F(AppTest, PictureCacheSizeIsRepairedWhenOutOfRange)
{
    struct {
        const char* stored;
        const char* after;
    } cases[] = {
        {"", "\"PictureCacheSize\"=dword:00000004"},
        {"\"PictureCacheSize\"=dword:000003e8\n", "\"PictureCacheSize\"=dword:000003e8"},
        {"\"PictureCacheSize\"=dword:000003e9\n", "\"PictureCacheSize\"=dword:00000004"},
        {"\"PictureCacheSize\"=dword:ffffffff\n", "\"PictureCacheSize\"=dword:00000004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteSettings(c.stored);
        ASSERT_TRUE(Start({}));
        EXPECT_NE(settings.FileText().find(c.after), std::string::npos) << settings.FileText();
        TearDown();
    }
}

namespace {
// A direction, not a distance: 1 or -1 stands for one step of 70 pixels along that axis.
struct Step {
    int dx;
    int dy;
};

struct PanCase {
    const char* name;
    int width;
    int height;
    // The picture pans only if its long side is more than this many times the short one; exactly
    // that many is not enough.
    int ratio;
    // Put into the view before the steps, so that one step is enough to reach a limit.
    int startX;
    int startY;
    std::vector<Step> steps;
    int panX;
    int panY;
};

// The far limit is the picture's length less the view's: 960 - 640 = 320 across, 960 - 480 = 480
// down. From 300 a step would give 370 and stops at 320. A picture 600 wide has the limit 600 -
// 640 = -40, so a step right ends there, and a step left from there ends at 0.
const PanCase kPans[] = {
    {"two steps right", 960, 240, 2, 0, 0, {{1, 0}, {1, 0}}, 140, 0},
    {"clamped at the right end", 960, 240, 2, 300, 0, {{1, 0}}, 320, 0},
    {"clamped at the left end", 960, 240, 2, 30, 0, {{-1, 0}}, 0, 0},
    {"no vertical panning of a wide panorama", 960, 240, 2, 0, 0, {{0, 1}}, 0, 0},
    {"three to one is wider than two", 900, 300, 2, 0, 0, {{1, 0}}, 70, 0},
    {"two to one is not", 600, 300, 2, 0, 0, {{1, 0}}, 0, 0},
    {"three to one is not wider than three", 900, 300, 3, 0, 0, {{1, 0}}, 0, 0},
    {"narrower than the view shifts right and back", 600, 100, 2, 0, 0, {{1, 0}}, -40, 0},
    {"and back", 600, 100, 2, 0, 0, {{1, 0}, {-1, 0}}, 0, 0},
    {"a tall panorama pans down", 200, 960, 2, 0, 0, {{0, 1}, {1, 0}}, 0, 70},
    {"clamped at the bottom", 200, 960, 2, 0, 450, {{0, 1}}, 0, 480},
};
}

// In full screen on 640 x 480 the view is 640 x 480.
TEST_F(AppTest, PanMovesPanoramasInStepsOf70)
{
    for (const PanCase& c : kPans) {
        SCOPED_TRACE(c.name);
        // The digit completes the eight of a dword, so a ratio must stay between 0 and 9.
        WriteSettings("\"PanoramaRatio\"=dword:0000000" + std::to_string(c.ratio) + "\n");
        pictures.MakeDir("Pics");
        // Red grows along the picture's long side, a quarter step a pixel.
        const bool wide = c.width > c.height;
        WriteJpeg(PicturePath(1), c.width, c.height, JpegColor::Rgb, [wide](int x, int y, std::uint8_t* rgb) {
            // The longest side is 960, so the value ends at 239 and fits into the byte without
            // wrapping.
            rgb[0] = static_cast<std::uint8_t>((wide ? x : y) / 4);
            rgb[1] = 0;
            rgb[2] = 0;
        });
        ASSERT_TRUE(Start({"path", "$DIR", "viewmode", "fullscreen"}, 640, 480));
        // Set only after the start, since showing a picture puts the pan back to 0.
        View().m_nPanX = c.startX;
        View().m_nPanY = c.startY;
        for (const Step& step : c.steps)
            View().Pan(step.dx, step.dy);
        Pump();
        EXPECT_EQ(View().m_nPanX, c.panX);
        EXPECT_EQ(View().m_nPanY, c.panY);
        // What the view's first column or row now shows.
        if (c.panX > 0 && wide) {
            // A pan of 140 puts picture column 140 at the left edge, with red 140 / 4 = 35. JPEG
            // is lossy, so a near value will do.
            EXPECT_TRUE(Near((PixelAt(0, 240) >> 16) & 0xFF, c.panX / 4));
        }
        if (c.panY > 0 && !wide) {
            EXPECT_TRUE(Near((PixelAt(320, 0) >> 16) & 0xFF, c.panY / 4));
        }
        TearDown();
        std::remove(PicturePath(1).c_str());
    }
}

// Both pictures carry the same gradient, so the colours depend on the pan alone. Without the reset
// the first column would show 70 / 4 = 17 instead of 0. Column 639 shows 159, which holds only if
// the picture is not scaled down to the view.
TEST_F(AppTest, ShowingAPictureInFullScreenStartsItAtTheLeft)
{
    pictures.MakeDir("Pics");
    for (int i = 1; i <= 2; ++i)
        WriteJpeg(PicturePath(i), 960, 240, JpegColor::Rgb, [](int x, int, std::uint8_t* rgb) {
            rgb[0] = static_cast<std::uint8_t>(x / 4);
            rgb[1] = 0;
            rgb[2] = 0;
        });
    ASSERT_TRUE(Start({"path", "$DIR", "viewmode", "fullscreen"}, 640, 480));
    View().Pan(1, 0);
    View().ShowPicture(PicturePath(2).c_str());
    Pump();
    EXPECT_EQ(View().m_nPanX, 0);
    EXPECT_TRUE(Near((PixelAt(0, 240) >> 16) & 0xFF, 0));
    EXPECT_TRUE(Near((PixelAt(639, 240) >> 16) & 0xFF, 639 / 4));
}
