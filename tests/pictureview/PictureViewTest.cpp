// What the picture view draws: the counter line, the picture fitted or at its own size, and a
// panorama panned in full screen.
#include "tests/support/app/AppTest.h"

#include "tests/support/JpegWriter.h"

#include <algorithm>
#include <functional>

namespace {
bool IsRed(COLORREF colour) { return Near(colour, RGB(255, 0, 0), 50); }

// The rows of the counter line at the bottom of an 800 x 600 full screen: grey text (the
// strokes' middles exactly 128, 128, 128, their edges lighter greys) on white, 14 rows high.
struct CounterInk {
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;
    bool grey = true;
    bool fullStrength = false;
};

CounterInk InkOfCounterLine(const std::function<COLORREF(int, int)>& colourAt)
{
    CounterInk ink;
    for (int y = 586; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const COLORREF c = colourAt(x, y);
            if (c == White)
                continue;
            ink.grey = ink.grey && GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && GetRValue(c) >= 128;
            ink.fullStrength = ink.fullStrength || c == Gray;
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = ink.top < 0 ? y : std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}
}

TEST_F(AppTest, CounterLineStandsInTheBottomLeftCorner)
{
    WritePictures(12, 40, 30);
    ASSERT_TRUE(Start({"path", "$DIR", "viewmode", "fullscreen"}, 800, 600));
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    ASSERT_EQ(View().ClientRectOnScreen(), CRect(0, 0, 800, 600));
    const auto colourAt = [this](int x, int y) { return ScreenColour(x, y); };
    for (int x = 0; x < 800; ++x)
        ASSERT_EQ(ScreenColour(x, 585), White) << x;

    const CounterInk ink = InkOfCounterLine(colourAt);
    EXPECT_TRUE(ink.grey);
    EXPECT_TRUE(ink.fullStrength);
    EXPECT_LE(ink.left, 2);
    // Digits and capitals of a 14-pixel font reach from near the cell's top to its baseline.
    EXPECT_LE(ink.top, 589);
    EXPECT_GE(ink.bottom, 595);
    // "3/12 : " and the path: some 5 to 10 pixels a character.
    const int characters = static_cast<int>(std::string("3/12 : ").size() + PicturePath(3).size());
    EXPECT_GT(ink.right, 5 * characters);
    EXPECT_LT(ink.right, 10 * characters);

    // The next picture changes the number and the file name's digit at the end, and nothing
    // in between.
    std::vector<COLORREF> before;
    for (int x = 0; x < 800; ++x)
        before.push_back(ScreenColour(x, 593));
    Key(VK_RIGHT);
    std::vector<int> changed;
    for (int x = 0; x < 800; ++x)
        if (ScreenColour(x, 593) != before[static_cast<size_t>(x)])
            changed.push_back(x);
    ASSERT_FALSE(changed.empty());
    EXPECT_LE(changed.front(), 12);
    for (int x : changed)
        EXPECT_TRUE(x < 20 || x > ink.right - 60) << x;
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
            coloured += ScreenColour(x, y) != White;
    EXPECT_EQ(coloured, 0);
}

// 1000 x 600 is fitted into the 846 x 636 view as 846 x 507 from y = 64, and shown at its
// own size in the middle of the screen in full screen.
TEST_F(AppTest, PictureIsFittedInTheWindowAndOwnSizeInFullScreen)
{
    home.MakeDir("Pics");
    WriteJpeg(PicturePath(1), 1000, 600, JpegColor::Rgb, SolidRgb(255, 0, 0));
    ASSERT_TRUE(Start({"path", "$DIR"}));
    const CRect v = View().ClientRectOnScreen();
    EXPECT_TRUE(ScreenColour(v.left + 400, v.top + 63) == White);
    EXPECT_TRUE(IsRed(ScreenColour(v.left + 400, v.top + 64)));
    EXPECT_TRUE(IsRed(ScreenColour(v.left, v.top + 300)));
    EXPECT_TRUE(IsRed(ScreenColour(v.right - 1, v.top + 300)));
    EXPECT_TRUE(IsRed(ScreenColour(v.left + 400, v.top + 570)));
    EXPECT_TRUE(ScreenColour(v.left + 400, v.top + 571) == White);

    Key(VK_F11);
    EXPECT_TRUE(ScreenColour(11, 384) == White);
    EXPECT_TRUE(IsRed(ScreenColour(12, 384)));
    EXPECT_TRUE(IsRed(ScreenColour(1011, 384)));
    EXPECT_TRUE(ScreenColour(1012, 384) == White);
    EXPECT_TRUE(ScreenColour(500, 83) == White);
    EXPECT_TRUE(IsRed(ScreenColour(500, 84)));
}

// Steps between cached pictures of other shapes, forwards and back, in the window and in
// full screen: each time the view shows the picture on one rectangle and white around it
// (the counter line's rows aside), nothing of the picture before.
TEST_F(AppTest, CachedStepsLeaveNothingOfThePictureBefore)
{
    home.MakeDir("Pics");
    const struct {
        int width;
        int height;
        COLORREF colour;
    } pictures[] = {{900, 500, RGB(255, 0, 0)}, {300, 560, RGB(0, 0, 255)}, {400, 400, RGB(0, 160, 0)}};
    for (int i = 0; i < 3; ++i)
        WriteJpeg(
            PicturePath(i + 1), pictures[i].width, pictures[i].height, JpegColor::Rgb,
            SolidRgb(GetRValue(pictures[i].colour), GetGValue(pictures[i].colour), GetBValue(pictures[i].colour)));
    ASSERT_TRUE(Start({"path", "$DIR"}));
    const UINT keys[] = {VK_SPACE, VK_SPACE, VK_SPACE, VK_SPACE, VK_BACK, VK_BACK, VK_SPACE, VK_BACK};
    for (const bool fullScreen : {false, true}) {
        if (fullScreen)
            Key(VK_F11);
        for (const UINT key : keys) {
            Key(key);
            ASSERT_GE(Shown(), 1);
            const COLORREF colour = pictures[Shown() - 1].colour;
            SCOPED_TRACE(testing::Message() << (fullScreen ? "full screen" : "window") << ", picture " << Shown());
            const CRect view = View().ClientRectOnScreen();
            CRect drawn;
            long long coloured = 0;
            long long other = 0;
            for (int y = view.top; y < view.bottom - 14; ++y)
                for (int x = view.left; x < view.right; ++x) {
                    const COLORREF c = ScreenColour(x, y);
                    if (Near(c, colour, 40)) {
                        drawn = coloured++ == 0 ? CRect(x, y, x + 1, y + 1)
                                                : CRect(std::min(drawn.left, static_cast<LONG>(x)), drawn.top,
                                                        std::max(drawn.right, static_cast<LONG>(x + 1)), y + 1);
                    } else if (c != White) {
                        ++other;
                    }
                }
            EXPECT_EQ(other, 0);
            EXPECT_GT(coloured, 0);
            EXPECT_EQ(coloured, static_cast<long long>(drawn.Width()) * drawn.Height());
        }
    }
}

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
struct PanCase {
    const char* name;
    int width;
    int height;
    int ratio;
    std::vector<UINT> keys;
    int panX;
    int panY;
};

const PanCase kPans[] = {
    {"two steps right", 960, 240, 2, {VK_RIGHT, VK_RIGHT}, 140, 0},
    {"clamped at the right end", 960, 240, 2, {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT}, 320, 0},
    {"back from the right end", 960, 240, 2, {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_LEFT}, 250, 0},
    {"clamped at the left end",
     960,
     240,
     2,
     {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT},
     0,
     0},
    {"no vertical panning of a wide panorama", 960, 240, 2, {VK_DOWN}, 0, 0},
    {"three to one is wider than two", 900, 300, 2, {VK_RIGHT}, 70, 0},
    {"two to one is not", 600, 300, 2, {VK_RIGHT}, 0, 0},
    {"three to one is not wider than three", 900, 300, 3, {VK_RIGHT}, 0, 0},
    {"narrower than the view shifts right and back", 600, 100, 2, {VK_RIGHT}, -40, 0},
    {"and back", 600, 100, 2, {VK_RIGHT, VK_LEFT}, 0, 0},
    {"a tall panorama pans down", 200, 960, 2, {VK_DOWN, VK_RIGHT}, 0, 70},
    {"and up", 200, 960, 2, {VK_DOWN, VK_DOWN, VK_UP}, 0, 70},
    {"clamped at the bottom", 200, 960, 2, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, 0, 480},
};
}

// In full screen on 640 x 480 the view is 640 x 480.
TEST_F(AppTest, PanMovesPanoramasInStepsOf70)
{
    for (const PanCase& c : kPans) {
        SCOPED_TRACE(c.name);
        WriteSettings("\"PanoramaRatio\"=dword:0000000" + std::to_string(c.ratio) + "\n");
        home.MakeDir("Pics");
        // Red grows along the picture's long side, a quarter step a pixel.
        const bool wide = c.width > c.height;
        WriteJpeg(PicturePath(1), c.width, c.height, JpegColor::Rgb, [wide](int x, int y, std::uint8_t* rgb) {
            rgb[0] = static_cast<std::uint8_t>((wide ? x : y) / 4);
            rgb[1] = 0;
            rgb[2] = 0;
        });
        ASSERT_TRUE(Start({"path", "$DIR", "viewmode", "fullscreen"}, 640, 480));
        for (UINT key : c.keys)
            Key(key);
        EXPECT_EQ(View().m_nPanX, c.panX);
        EXPECT_EQ(View().m_nPanY, c.panY);
        // What the view's first column or row now shows.
        if (c.panX > 0 && wide) {
            EXPECT_TRUE(Near(ScreenColour(0, 240), RGB(c.panX / 4, 0, 0)));
        }
        if (c.panY > 0 && !wide) {
            EXPECT_TRUE(Near(ScreenColour(320, 0), RGB(c.panY / 4, 0, 0)));
        }
        TearDown();
        std::remove(PicturePath(1).c_str());
    }
}

TEST_F(AppTest, ShowingAPictureInFullScreenStartsItAtTheLeft)
{
    home.MakeDir("Pics");
    for (int i = 1; i <= 2; ++i)
        WriteJpeg(PicturePath(i), 960, 240, JpegColor::Rgb, [](int x, int, std::uint8_t* rgb) {
            rgb[0] = static_cast<std::uint8_t>(x / 4);
            rgb[1] = 0;
            rgb[2] = 0;
        });
    ASSERT_TRUE(Start({"path", "$DIR", "viewmode", "fullscreen"}, 640, 480));
    Key(VK_RIGHT);
    ASSERT_EQ(View().m_nPanX, 70);
    Key(VK_SPACE);
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(View().m_nPanX, 0);
    EXPECT_TRUE(Near(ScreenColour(0, 240), RGB(0, 0, 0)));
    EXPECT_TRUE(Near(ScreenColour(639, 240), RGB(639 / 4, 0, 0)));
}

namespace {
// Red, with the right tenth green and the bottom tenth blue: each edge of a picture tells
// whether it is on the screen.
JpegPixel Banded(int width, int height)
{
    return [width, height](int x, int y, std::uint8_t* rgb) {
        const bool bottom = y >= height - height / 10;
        const bool right = x >= width - width / 10;
        rgb[0] = bottom || right ? 0 : 255;
        rgb[1] = right && !bottom ? 255 : 0;
        rgb[2] = bottom ? 255 : 0;
    };
}

// A red and blue ramp, so that every column and row of a panorama differs.
void Ramp(int x, int y, std::uint8_t* rgb)
{
    rgb[0] = static_cast<std::uint8_t>(x * 255 / 6399);
    rgb[1] = 0;
    rgb[2] = static_cast<std::uint8_t>(y * 255 / 1599);
}

// A pixel of the picture object's current bitmap (bottom-up, blue, green, red).
COLORREF BitmapPixel(const CPicture& picture, int x, int y)
{
    const std::size_t stride = (3 * std::size_t{picture.m_nWidth} + 3) / 4 * 4;
    const BYTE* p = picture.GetBits() + (picture.m_nHeight - 1 - static_cast<std::size_t>(y)) * stride + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

// All but the panorama are larger than the 1024 x 768 screen in one direction only; each is
// decoded at 1/2.
struct FullScreenCase {
    const char* name;
    int width, height;
    UINT cachedWidth, cachedHeight;
    CRect drawn;  // on the screen; empty for the panorama, which is drawn at its own size
};

const FullScreenCase kFullScreen[] = {
    {"portrait photo", 1500, 2000, 750, 1000, {224, 0, 800, 768}},
    {"phone screenshot", 1080, 2400, 540, 1200, {339, 0, 684, 768}},
    {"panorama", 6400, 1600, 3072, 768, {}},
    {"landscape", 2100, 760, 1050, 380, {0, 199, 1024, 569}},
};
}

// Full screen shows an ordinary picture whole, fitted and centred as the window fits it, on
// the first show, after a step by arrow key or by space (the read-ahead's), and after a
// repaint; a panorama starts at the top-left at its own size and pans. The cache holds the
// same bitmaps as ever, and the window fits the picture as before.
TEST_F(AppTest, FullScreenShowsOrdinaryPicturesWhole)
{
    home.MakeDir("Pics");
    for (int i = 0; i < 4; ++i) {
        const FullScreenCase& c = kFullScreen[i];
        if (c.drawn.IsRectEmpty())
            WriteJpeg(PicturePath(i + 1), c.width, c.height, JpegColor::Rgb, JpegPixel(Ramp));
        else
            WriteJpeg(PicturePath(i + 1), c.width, c.height, JpegColor::Rgb, Banded(c.width, c.height));
    }
    const CRect screenRect(0, 0, 1024, 768);
    // Each edge of the picture drawn on the rectangle, and white beside it within the area
    // (the counter line's rows aside).
    const auto expectWhole = [this](const CRect& drawn, const CRect& area) {
        const int midX = (drawn.left + drawn.right) / 2;
        const int midY = (drawn.top + drawn.bottom) / 2;
        EXPECT_TRUE(Near(ScreenColour(drawn.left, midY), Red, 40)) << "left edge";
        EXPECT_TRUE(Near(ScreenColour(drawn.right - 1, midY), RGB(0, 255, 0), 40)) << "right edge";
        EXPECT_TRUE(Near(ScreenColour(midX, drawn.top), Red, 40)) << "top row";
        EXPECT_TRUE(Near(ScreenColour(midX, drawn.bottom - 1), RGB(0, 0, 255), 40)) << "bottom row";
        if (drawn.left > area.left) {
            EXPECT_EQ(ScreenColour(drawn.left - 1, midY), White) << "left of it";
        }
        if (drawn.right < area.right) {
            EXPECT_EQ(ScreenColour(drawn.right, midY), White) << "right of it";
        }
        if (drawn.top > area.top) {
            EXPECT_EQ(ScreenColour(midX, drawn.top - 1), White) << "above it";
        }
        if (drawn.bottom < area.bottom - 14) {
            EXPECT_EQ(ScreenColour(midX, drawn.bottom), White) << "below it";
        }
    };
    // The panorama's bitmap from column panX on, along one row of the screen.
    const auto expectPanned = [this](int panX) {
        const CPicture& picture = Frame().m_Picture;
        EXPECT_EQ(View().m_nPanX, panX);
        EXPECT_EQ(View().m_nPanY, 0);
        for (const int y : {0, 400, 767})
            for (int x = 0; x < 1024; ++x)
                ASSERT_TRUE(Near(ScreenColour(x, y), BitmapPixel(picture, x + panX, y), 2)) << x << ", " << y;
    };

    ASSERT_TRUE(Start({"path", "$DIR", "viewmode", "fullscreen"}));
    for (int i = 0; i < 4; ++i) {
        const FullScreenCase& c = kFullScreen[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Shown(), i + 1);
        EXPECT_EQ(Frame().m_Picture.m_nWidth, c.cachedWidth);
        EXPECT_EQ(Frame().m_Picture.m_nHeight, c.cachedHeight);
        if (c.drawn.IsRectEmpty()) {
            expectPanned(0);
            Key(VK_RIGHT);
            expectPanned(70);
            Key(VK_DOWN);
            expectPanned(70);
            Key(VK_LEFT);
            expectPanned(0);
            Key(VK_SPACE);
        } else {
            expectWhole(c.drawn, screenRect);
            Key(VK_RIGHT);
        }
    }

    // Round to the first again, from the cache; in the window it is fitted into the view as
    // 477 x 636 from x = 184.
    ASSERT_EQ(Shown(), 1);
    expectWhole(kFullScreen[0].drawn, screenRect);
    Key(VK_ESCAPE);
    const CRect view = View().ClientRectOnScreen();
    ASSERT_EQ(view.Size(), CSize(846, 636));
    expectWhole(CRect(view.left + 184, view.top, view.left + 661, view.bottom), view);
    Key(VK_F11);
    expectWhole(kFullScreen[0].drawn, screenRect);
    EXPECT_EQ(Frame().m_Picture.m_nWidth, kFullScreen[0].cachedWidth);
}
