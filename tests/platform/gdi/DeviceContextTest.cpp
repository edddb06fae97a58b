#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <utility>
#include <vector>

namespace {
constexpr std::uint32_t kGround = 0xFFFFFF;

std::set<std::pair<int, int>> Changed(const Surface& surface, std::uint32_t ground = kGround)
{
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.Pixel(x, y) != ground)
                points.insert({x, y});
    return points;
}

TEST(DeviceContext, DrawsRelativeToItsOriginAndOnlyInsideItsClip)
{
    Surface surface(40, 40, kGround);
    CDC dc(&surface, CPoint(10, 5), CRect(12, 8, 30, 20));
    surface.TakeDirty();
    dc.FillSolidRect(-100, -100, 300, 300, RGB(255, 0, 0));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(surface.Pixel(x, y) == 0xFF0000, x >= 12 && x < 30 && y >= 8 && y < 20) << x << "," << y;
    EXPECT_EQ(surface.Dirty(), CRect(12, 8, 30, 20));

    dc.IntersectClipRect(CRect(5, 5, 10, 10));  // context coordinates: surface (15, 10)-(20, 15)
    dc.FillSolidRect(0, 0, 40, 40, RGB(0, 0, 255));
    EXPECT_EQ(Changed(surface, 0xFF0000).size(), 40u * 40u - 18u * 12u + 25u);
    EXPECT_EQ(surface.Pixel(15, 10), 0x0000FFu);
    EXPECT_EQ(surface.Pixel(20, 15), 0xFF0000u);
    EXPECT_EQ(dc.GetClipRect(), CRect(15, 10, 20, 15));
}

TEST(DeviceContext, AnOriginOffTheSurfaceDrawsWhatFallsOnIt)
{
    Surface surface(30, 30, kGround);
    CDC dc(&surface, CPoint(-12, -42), CRect(-12, -42, 30, 30));
    dc.FillSolidRect(0, 0, 20, 50, RGB(0, 0, 0));
    EXPECT_EQ(Changed(surface).size(), 8u * 8u);
    EXPECT_EQ(surface.Pixel(7, 7), 0u);
    EXPECT_EQ(dc.SetPixel(11, 41, RGB(1, 2, 3)), CLR_INVALID);
    EXPECT_EQ(dc.SetPixel(12, 42, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(surface.Pixel(0, 0), 0x010203u);
    EXPECT_EQ(dc.GetPixel(12, 42), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
}

// The changed areas, top to bottom, left to right.
std::vector<CRect> TakeAreas(Surface& surface)
{
    std::vector<CRect> areas = surface.TakeDirty();
    std::sort(areas.begin(), areas.end(), [](const CRect& a, const CRect& b) {
        return std::make_pair(a.top, a.left) < std::make_pair(b.top, b.left);
    });
    return areas;
}

// What goes to the display: the rows a fill changes, and changes far apart as areas of their
// own instead of the rectangle around both.
TEST(DeviceContext, ChangedAreasAreOnlyWhatChanged)
{
    Surface surface(100, 100, kGround);
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 100, 100));
    surface.TakeDirty();
    dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
    EXPECT_TRUE(TakeAreas(surface).empty());

    dc.FillSolidRect(10, 10, 5, 5, RGB(255, 0, 0));
    dc.FillSolidRect(0, 0, 100, 30, RGB(255, 255, 255));  // only rows 10 to 14 were red
    EXPECT_EQ(TakeAreas(surface), (std::vector<CRect>{CRect(0, 10, 100, 15)}));

    dc.FillSolidRect(0, 0, 4, 4, RGB(0, 0, 255));
    dc.FillSolidRect(90, 90, 10, 10, RGB(0, 0, 255));
    dc.FillSolidRect(2, 2, 2, 2, RGB(0, 255, 0));  // inside the first
    EXPECT_EQ(TakeAreas(surface), (std::vector<CRect>{CRect(0, 0, 4, 4), CRect(90, 90, 100, 100)}));

    // Many small changes are merged into a few areas that still hold them all.
    for (int i = 0; i < 20; ++i)
        dc.SetPixel(i * 5, i * 5, RGB(0, 0, 0));
    const std::vector<CRect> areas = surface.TakeDirty();
    EXPECT_LE(areas.size(), 8u);
    for (int i = 0; i < 20; ++i) {
        const CPoint changed(i * 5, i * 5);
        EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](const CRect& r) { return r.PtInRect(changed); })) << i;
    }
}

// A row that already has the fill's colour is left alone, one pixel off anywhere in it is not.
TEST(DeviceContext, AFillFindsOnePixelOffAnywhereInARow)
{
    for (const int x : {0, 63, 64, 127, 128, 149}) {
        Surface surface(150, 4, kGround);
        surface.Row(2)[x] = 0;
        CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 150, 4));
        surface.TakeDirty();
        dc.FillSolidRect(0, 0, 150, 4, RGB(255, 255, 255));
        EXPECT_EQ(surface.Pixel(x, 2), kGround) << x;
        EXPECT_EQ(TakeAreas(surface), (std::vector<CRect>{CRect(0, 2, 150, 3)})) << x;
    }
}

// Too many changes: the small ones near each other are joined, and the large one far from
// them is sent as it is rather than with them around it.
TEST(DeviceContext, TooManyChangesJoinTheSmallOnesBesideEachOther)
{
    Surface surface(400, 400, kGround);
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 400, 400));
    surface.TakeDirty();
    for (int i = 0; i < 8; ++i)
        dc.SetPixel(i / 2 * 100 + i % 2 * 2, 0, RGB(0, 0, 0));
    dc.FillSolidRect(50, 100, 300, 300, RGB(255, 0, 0));
    const std::vector<CRect> areas = TakeAreas(surface);
    EXPECT_LE(areas.size(), 8u);
    EXPECT_NE(std::find(areas.begin(), areas.end(), CRect(50, 100, 350, 400)), areas.end());
    for (int i = 0; i < 8; ++i) {
        const CPoint changed(i / 2 * 100 + i % 2 * 2, 0);
        EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](const CRect& r) { return r.PtInRect(changed); })) << i;
    }
}

// A surface remembers what its fills left so as not to read it again; whatever is drawn in
// between, a fill must still leave its colour on all of its area, and every pixel that any
// drawing changes must lie in the areas sent to the display.
TEST(DeviceContext, FillsLeaveTheirColourWhateverWasDrawnBetween)
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    Surface surface(kWidth, kHeight, kGround);
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, kWidth, kHeight));
    Surface source(kWidth, kHeight, 0x336699);
    CDC sourceDc(&source, CPoint(0, 0), CRect(0, 0, kWidth, kHeight));
    HFONT font = CreateSansFont(12, FW_NORMAL, "Verdana");
    dc.SelectObject(font);
    std::uint32_t seed = 7;
    auto random = [&seed](int n) {
        seed = seed * 1664525 + 1013904223;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    // Mostly the one ground colour, so that fills land on remembered fills of it.
    const COLORREF colours[] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(10, 20, 30)};
    surface.TakeDirty();
    for (int step = 0; step < 3000; ++step) {
        const Surface before = surface;
        const int x = random(kWidth + 8) - 8;
        const int y = random(kHeight + 8) - 8;
        const int w = random(kWidth);
        const int h = random(kHeight);
        const COLORREF colour = colours[random(3)];
        switch (random(6)) {
        case 0:
            dc.SetPixel(x, y, colour);
            break;
        case 1:
            dc.MoveTo(x, y);
            dc.LineTo(x + w, y + h);
            break;
        case 2:
            dc.BitBlt(x, y, w, h, &sourceDc, 0, 0, SRCCOPY);
            break;
        case 3:
            dc.TextOut(x, y, "Tw", 2);
            break;
        default: {
            dc.FillSolidRect(x, y, w, h, colour);
            CRect filled;
            filled.IntersectRect(CRect(x, y, x + w, y + h), CRect(0, 0, kWidth, kHeight));
            for (int py = filled.top; py < filled.bottom; ++py)
                for (int px = filled.left; px < filled.right; ++px)
                    ASSERT_EQ(surface.Pixel(px, py), PixelFromColor(colour)) << "step " << step;
        }
        }
        const std::vector<CRect> sent = surface.TakeDirty();
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px) {
                const bool inSent = std::any_of(sent.begin(), sent.end(),
                                                [&](const CRect& r) { return r.PtInRect(CPoint(px, py)); });
                ASSERT_TRUE(inSent || surface.Pixel(px, py) == before.Pixel(px, py))
                    << "step " << step << " at " << px << "," << py;
            }
    }
    DeleteObject(font);
}

TEST(DeviceContext, SetPixelSetsExactlyOnePixel)
{
    Surface surface(8, 8, kGround);
    CDC dc(&surface, CPoint(1, 1), CRect(0, 0, 8, 8));
    surface.TakeDirty();
    EXPECT_EQ(dc.SetPixel(3, 4, RGB(128, 128, 128)), RGB(128, 128, 128));
    EXPECT_EQ(Changed(surface), (std::set<std::pair<int, int>>{{4, 5}}));
    EXPECT_EQ(surface.Pixel(4, 5), 0x808080u);
    EXPECT_EQ(surface.Dirty(), CRect(4, 5, 5, 6));
}

TEST(DeviceContext, LinesStopBeforeTheirEndPoint)
{
    struct Case {
        CPoint from;
        CPoint to;
        std::set<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {{6, 5}, {2, 5}, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
        {{3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}}},
        {{3, 4}, {3, 1}, {{3, 4}, {3, 3}, {3, 2}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{5, 5}, {5, 5}, {}},
    };
    for (const Case& c : cases) {
        Surface surface(10, 10, kGround);
        CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 10, 10));
        dc.MoveTo(c.from.x, c.from.y);
        EXPECT_TRUE(dc.LineTo(c.to.x, c.to.y));
        EXPECT_EQ(Changed(surface), c.expected) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        EXPECT_EQ(dc.MoveTo(0, 0), c.to);
    }
}

TEST(DeviceContext, PensDrawInTheirColourAndSelectionReturnsThePrevious)
{
    Surface surface(10, 10, kGround);
    CDC dc(&surface, CPoint(0, 0), CRect(0, 2, 10, 10));
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ black = dc.SelectObject(red);
    EXPECT_EQ(black, GetStockObject(BLACK_PEN));
    dc.MoveTo(1, 0);
    dc.LineTo(1, 4);  // its first two pixels lie outside the clip
    EXPECT_EQ(Changed(surface), (std::set<std::pair<int, int>>{{1, 2}, {1, 3}}));
    EXPECT_EQ(surface.Pixel(1, 2), 0xFF0000u);
    EXPECT_EQ(dc.SelectObject(black), red);
    EXPECT_TRUE(DeleteObject(red));
    dc.MoveTo(0, 5);
    dc.LineTo(3, 5);
    EXPECT_EQ(surface.Pixel(2, 5), 0u);
}

// A band of distinct pixels, scrolled left by one cell inside its clip.
TEST(DeviceContext, ScrollMovesABandInsideItsClip)
{
    Surface surface(50, 20, kGround);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x)
            surface.Row(y)[x] = static_cast<std::uint32_t>(y * 100 + x);
    const Surface before = surface;
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 50, 20));
    const CRect band(5, 4, 35, 16);
    CRect update;
    EXPECT_TRUE(dc.ScrollDC(-10, 0, &band, &band, nullptr, &update));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x) {
            bool moved = x >= 5 && x < 25 && y >= 4 && y < 16;
            ASSERT_EQ(surface.Pixel(x, y), before.Pixel(moved ? x + 10 : x, y)) << x << "," << y;
        }
    EXPECT_EQ(update, CRect(25, 4, 35, 16));

    // Rightwards and downwards with a context origin, clipped to a smaller rectangle.
    Surface other = before;
    CDC offset(&other, CPoint(2, 3), CRect(0, 0, 50, 20));
    const CRect scroll(0, 0, 20, 10);
    const CRect clip(5, 2, 20, 10);
    offset.ScrollDC(4, 1, &scroll, &clip, nullptr, nullptr);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x) {
            bool moved = x >= 7 && x < 22 && y >= 5 && y < 13;
            ASSERT_EQ(other.Pixel(x, y), before.Pixel(moved ? x - 4 : x, moved ? y - 1 : y)) << x << "," << y;
        }
}

TEST(DeviceContext, BitBltCopiesFromAMemoryContext)
{
    HBITMAP bitmap = LoadBitmapResource(138);
    ASSERT_NE(bitmap, nullptr);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    HGDIOBJ old = memory.SelectObject(bitmap);
    EXPECT_NE(old, nullptr);

    Surface surface(70, 20, kGround);
    CDC dc(&surface, CPoint(0, 3), CRect(0, 0, 70, 20));
    // Tiles along the top, the last one cut at the right edge.
    for (int x = 0; x < 70; x += 32)
        EXPECT_TRUE(dc.BitBlt(x, 0, 32, 14, &memory, 0, 0, SRCCOPY));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 70; ++x)
            ASSERT_EQ(surface.Pixel(x, y), y >= 3 && y < 17 ? memory.GetSurface()->Pixel(x % 32, y - 3) : kGround)
                << x << "," << y;

    // A part of the source; the selected bitmap stays usable after DeleteObject.
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(dc.BitBlt(0, 0, 2, 2, &memory, 4, 3, SRCCOPY));
    EXPECT_EQ(surface.Pixel(0, 3), 0u);
    EXPECT_EQ(surface.Pixel(1, 4), 0x808080u);
    memory.SelectObject(old);
    EXPECT_EQ(memory.GetSurface()->Width(), 1);
}
}

namespace {
// Coordinates near the ends of int neither overflow nor draw anything they should not.
TEST(DeviceContext, FarCoordinatesAreSafe)
{
    Surface surface(20, 20, kGround);
    CDC dc(&surface, CPoint(5, 5), CRect(0, 0, 20, 20));
    dc.FillSolidRect(INT_MAX - 3, INT_MAX - 3, INT_MAX, INT_MAX, 0);
    dc.FillSolidRect(INT_MIN, INT_MIN, 3, 3, 0);
    dc.SetPixel(INT_MAX, INT_MIN, 0);
    dc.MoveTo(INT_MIN, INT_MIN);
    dc.LineTo(INT_MAX, INT_MAX);  // passes through the surface's diagonal
    const CRect band(0, 0, 10, 10);
    dc.ScrollDC(INT_MAX, INT_MIN, &band, nullptr, nullptr, nullptr);
    dc.TextOut(INT_MAX - 5, INT_MAX - 5, "far", 3);
    dc.TextOut(INT_MIN + 5, 0, "far", 3);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    dc.BitBlt(INT_MAX, 0, 1, 1, &memory, INT_MIN, 0, SRCCOPY);
    dc.BitBlt(INT_MIN, INT_MIN, INT_MAX, INT_MAX, &memory, INT_MAX, INT_MAX, SRCCOPY);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(surface.Pixel(i, i), 0u) << i;
    EXPECT_EQ(Changed(surface).size(), 20u);

    // A picture enlarged far beyond the surface draws only the visible part.
    std::uint8_t bits[4] = {0x10, 0x20, 0x30, 0};
    BITMAPINFOHEADER header = Dib24Header(1, 1);
    HDRAWDIB hdd = DrawDibOpen();
    EXPECT_TRUE(DrawDibDraw(hdd, dc.GetSafeHdc(), -1000000000, -1000000000, 2000000000, 2000000000, &header, bits, 0, 0,
                            1, 1, DDF_HALFTONE));
    DrawDibClose(hdd);
    EXPECT_EQ(surface.Pixel(0, 19), 0x302010u);
}
}
