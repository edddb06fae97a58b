/*
 * Draws small generated bitmaps through DrawDibDraw into an in-memory Surface and reads the pixels
 * back. Dib builds the stored bytes from a colour function, Draw wraps opening, drawing the whole
 * picture and closing, and a CDC supplies the origin and clip between picture and surface.
 * Surfaces start out in one ground colour, so a pixel still showing it was not drawn. Expected
 * values come from the colour function where pixels are copied, and from an independent
 * floating-point average where they are mixed.
 */
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace {
// Must differ from the colours drawn, or a drawn pixel would pass for an untouched one. Distinct
// cannot give it for x below 240: the low twelve bits would need 0x11 * x = 0x453, which has no
// whole solution.
constexpr std::uint32_t kGround = 0x123456;

// A bottom-up 24-bit bitmap with rows padded to four bytes, filled from a function of the
// picture's own (x, y), y = 0 being the top row.
struct Dib {
    BITMAPINFOHEADER header;
    std::vector<std::uint8_t> bits;

    template <class Colour>
    Dib(int width, int height, Colour colour) : header(Dib24Header(width, height))
    {
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        bits.assign(stride * height, 0xEE);  // padding that must never show
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint32_t rgb = colour(x, y);
                // Picture row 0 is the last one in memory. With width 5 and height 3 the stride is
                // 16, so the top row starts at byte 32 and the bottom row at 0.
                std::uint8_t* p = &bits[(height - 1 - y) * stride + 3 * x];
                p[0] = rgb & 0xFF;
                p[1] = (rgb >> 8) & 0xFF;
                p[2] = (rgb >> 16) & 0xFF;
            }
    }
};

// Distinct(1, 2) is 0x200000 + 0x2000 + 0x11 + 3 = 0x202014. From x = 15 the result needs more
// than 24 bits and the bitmap stores only the low ones, so compare a pixel directly with this only
// for smaller x. Stored colours still differ, as the low twelve bits tell x and the next eight y.
std::uint32_t Distinct(int x, int y)
{
    return static_cast<std::uint32_t>(0x100000 * (x + 1) + 0x1000 * y + 0x11 * x + 3);
}

BOOL Draw(CDC& dc, Dib& dib, int x, int y, int width, int height, UINT flags = DDF_HALFTONE)
{
    // Each call has a handle of its own, so no state kept in one carries over between draws.
    HDRAWDIB hdd = DrawDibOpen();
    BOOL done = DrawDibDraw(hdd, dc.GetSafeHdc(), x, y, width, height, &dib.header, dib.bits.data(), 0, 0,
                            dib.header.biWidth, dib.header.biHeight, flags);
    EXPECT_TRUE(DrawDibClose(hdd));
    return done;
}

TEST(DrawDib, OwnSizeReproducesEveryPixel)
{
    // Widths 1 and 5 have padded rows; the rows are stored bottom-up in BGR order.
    for (int width : {1, 2, 4, 5}) {
        Dib dib(width, 3, Distinct);
        Surface surface(10, 10, kGround);
        CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 10, 10));
        ASSERT_TRUE(Draw(dc, dib, 2, 1, width, 3));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                bool inside = x >= 2 && x < 2 + width && y >= 1 && y < 4;
                ASSERT_EQ(surface.Pixel(x, y), inside ? Distinct(x - 2, y - 1) : kGround)
                    << "width " << width << " at " << x << "," << y;
            }
    }
}

TEST(DrawDib, MinusOneMeansTheSourceSize)
{
    Dib dib(5, 4, Distinct);
    Surface surface(8, 8, kGround);
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 8, 8));
    // Taken before the draw, so that the rectangle checked below comes from the draw alone. A 5 by
    // 4 picture at (1, 2) ends at (6, 6), right and bottom exclusive.
    surface.TakeDirty();
    ASSERT_TRUE(Draw(dc, dib, 1, 2, -1, -1));
    EXPECT_EQ(surface.Pixel(1, 2), Distinct(0, 0));
    EXPECT_EQ(surface.Pixel(5, 5), Distinct(4, 3));
    EXPECT_EQ(surface.Pixel(6, 5), kGround);
    EXPECT_EQ(surface.Dirty(), CRect(1, 2, 6, 6));
}

TEST(DrawDib, HalftoneAveragesEverySourcePixel)
{
    // A one-pixel checkerboard halved is mid grey everywhere.
    Dib board(8, 6, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; });
    Surface surface(4, 3, kGround);
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 4, 3));
    ASSERT_TRUE(Draw(dc, board, 0, 0, 4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // Two white and two black pixels average 127.5, so rounding either way is accepted.
            std::uint32_t p = surface.Pixel(x, y);
            ASSERT_TRUE(p == 0x7F7F7F || p == 0x808080) << std::hex << p;
        }

    // Fractional coverage: 3 pixels into 2, each destination pixel covering one and a half.
    Dib row(3, 1, [](int x, int) { return x == 2 ? 0xFFFFFFu : 0u; });
    Surface two(2, 1, kGround);
    CDC small(&two, CPoint(0, 0), CRect(0, 0, 2, 1));
    ASSERT_TRUE(Draw(small, row, 0, 0, 2, 1));
    EXPECT_EQ(two.Pixel(0, 0), 0u);
    EXPECT_EQ(two.Pixel(1, 0), 0xAAAAAAu);  // (0.5 * 0 + 1 * 255) / 1.5 = 170

    // A flat colour stays exactly itself at uneven and at strong reductions, and by a hair
    // over one, where a whole pixel's weight is the largest that fits.
    for (auto [from, to] : {std::pair(CSize(37, 23), CSize(11, 2)), std::pair(CSize(1000, 3), CSize(11, 2)),
                            std::pair(CSize(20, 3), CSize(11, 2)), std::pair(CSize(512, 3), CSize(511, 2))}) {
        // The channels are 200, 100 and 255. The full one has no headroom: weights adding up to
        // too much would overflow it, and too little would darken it.
        Dib flat(from.cx, from.cy, [](int, int) { return 0xC864FFu; });
        Surface target(to.cx, to.cy, kGround);
        CDC any(&target, CPoint(0, 0), CRect(0, 0, to.cx, to.cy));
        ASSERT_TRUE(Draw(any, flat, 0, 0, to.cx, to.cy));
        for (int y = 0; y < to.cy; ++y)
            for (int x = 0; x < to.cx; ++x)
                ASSERT_EQ(target.Pixel(x, y), 0xC864FFu) << from.cx << ": " << x << "," << y;
    }
}

// Each channel of destination pixel (x, y) as the exact average of the source pixels under
// it, each counted by the area it covers.
double BoxAverage(const Dib& dib, int width, int height, int x, int y, int shift)
{
    const double rx = static_cast<double>(dib.header.biWidth) / width;
    const double ry = static_cast<double>(dib.header.biHeight) / height;
    const size_t stride = (static_cast<size_t>(dib.header.biWidth) * 3 + 3) / 4 * 4;
    double sum = 0;
    // Starts at the source row holding the upper edge, which may be covered only in part. The test
    // against the height stops rounding in (y + 1) * ry from reaching a row past the last.
    for (int j = static_cast<int>(y * ry); j < dib.header.biHeight && j < (y + 1) * ry; ++j)
        for (int i = static_cast<int>(x * rx); i < dib.header.biWidth && i < (x + 1) * rx; ++i) {
            // Overlap of source pixel i with the destination pixel's span. For 3 pixels into 2 and
            // x = 1 the span is 1.5 to 3, so pixel 1 counts 0.5 and pixel 2 counts 1.
            const double across = std::min(i + 1.0, (x + 1) * rx) - std::max<double>(i, x * rx);
            const double down = std::min(j + 1.0, (y + 1) * ry) - std::max<double>(j, y * ry);
            const int c = shift / 8;
            sum += across * down * dib.bits[(dib.header.biHeight - 1 - j) * stride + 3 * i + c];
        }
    return sum / (rx * ry);
}

TEST(DrawDib, HalftoneIsWithinOneOfTheExactAverage)
{
    // Noise is the hardest picture for fixed-point weights. Ratios from just over one to
    // two go one way, larger ones another; a clip and an offset start the filters mid-way.
    struct Case {
        CSize from, to;
    };
    // 9x7 to 7x7 reduces across only, 64x40 to 32x20 sits exactly at two, and the last case is
    // just over two downwards.
    const Case cases[] = {{{20, 15}, {11, 9}},  {{33, 21}, {32, 20}}, {{9, 7}, {7, 7}},    {{64, 40}, {32, 20}},
                          {{61, 45}, {40, 40}}, {{37, 23}, {11, 7}},  {{50, 50}, {20, 24}}};
    std::mt19937 random(3);
    for (const Case& c : cases) {
        Dib dib(c.from.cx, c.from.cy, [&](int, int) { return random() & 0xFFFFFFu; });
        Surface surface(c.to.cx + 3, c.to.cy + 2, kGround);
        // The origin puts destination x at surface x + 1, while the clip is in surface
        // coordinates. Destination column 0 and row 0 are therefore cut off, which is why the
        // loops start at 1 and read Pixel(x + 1, y).
        CDC dc(&surface, CPoint(1, 0), CRect(2, 1, c.to.cx + 3, c.to.cy + 2));
        ASSERT_TRUE(Draw(dc, dib, 0, 0, c.to.cx, c.to.cy));
        int worst = 0;
        for (int y = 1; y < c.to.cy; ++y)
            for (int x = 1; x < c.to.cx; ++x)
                for (int shift : {0, 8, 16}) {
                    const auto drawn = static_cast<int>((surface.Pixel(x + 1, y) >> shift) & 0xFF);
                    const auto exact = static_cast<int>(std::lround(BoxAverage(dib, c.to.cx, c.to.cy, x, y, shift)));
                    worst = std::max(worst, std::abs(drawn - exact));
                }
        EXPECT_LE(worst, 1) << c.from.cx << "x" << c.from.cy << " to " << c.to.cx << "x" << c.to.cy;
        EXPECT_EQ(surface.Pixel(1, 0), kGround);
    }
}

TEST(DrawDib, ReductionKeepsTheImageUpright)
{
    // Top half red, bottom half blue; halved, the top row is red.
    Dib dib(4, 4, [](int, int y) { return y < 2 ? 0xFF0000u : 0x0000FFu; });
    Surface surface(2, 2, kGround);
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 2, 2));
    ASSERT_TRUE(Draw(dc, dib, 0, 0, 2, 2));
    // Each destination row covers two source rows of one colour, so the averages are exact and a
    // flipped picture would swap both results.
    EXPECT_EQ(surface.Pixel(1, 0), 0xFF0000u);
    EXPECT_EQ(surface.Pixel(0, 1), 0x0000FFu);
}

TEST(DrawDib, EnlargementReplicatesPixels)
{
    Dib dib(2, 1, [](int x, int) { return x ? 0xFFFFFFu : 0u; });
    Surface surface(6, 2, kGround);
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 6, 2));
    ASSERT_TRUE(Draw(dc, dib, 0, 0, 6, 2));
    // Even with the halftone flag, enlarging mixes nothing: each source pixel fills three columns.
    // Row 1 is the second copy of the only source row.
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(surface.Pixel(x, 1), x < 3 ? 0u : 0xFFFFFFu);
}

TEST(DrawDib, DrawsOnlyInsideTheClipAndTheSurface)
{
    Dib dib(40, 40, Distinct);
    // A context whose origin lies above and left of the surface.
    Surface surface(20, 20, kGround);
    // Destination (x, y) lands at (x - 12, y - 42), so the 40 by 50 picture ends at surface column
    // 28 and row 8. The surface is 20 wide, which leaves the top eight rows drawn over their full
    // width.
    CDC dc(&surface, CPoint(-12, -42), CRect(-12, -42, 30, 30));
    ASSERT_TRUE(Draw(dc, dib, 0, 0, 40, 50, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(surface.Pixel(x, y) == kGround, x >= 28 || y >= 8) << x << "," << y;

    // A clip inside the surface, with a halftoned reduction reaching past it on every side.
    Surface clipped(30, 30, kGround);
    CDC inner(&clipped, CPoint(5, 5), CRect(10, 12, 20, 18));
    // With the origin at (5, 5) the picture spans 2 to 29 both ways, around the clip.
    ASSERT_TRUE(Draw(inner, dib, -3, -3, 27, 27));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(clipped.Pixel(x, y) != kGround, x >= 10 && x < 20 && y >= 12 && y < 18) << x << "," << y;
}

TEST(DrawDib, SourceRectangleCountsFromThePicturesTop)
{
    Dib dib(4, 4, Distinct);
    Surface surface(4, 4, kGround);
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 4, 4));
    HDRAWDIB hdd = DrawDibOpen();
    // Takes columns 1 to 3 of picture rows 2 and 3. Counting from the bottom instead would put
    // Distinct(1, 0) in the first pixel.
    ASSERT_TRUE(DrawDibDraw(hdd, dc.GetSafeHdc(), 0, 0, -1, -1, &dib.header, dib.bits.data(), 1, 2, 3, 2, 0));
    DrawDibClose(hdd);
    EXPECT_EQ(surface.Pixel(0, 0), Distinct(1, 2));
    EXPECT_EQ(surface.Pixel(2, 1), Distinct(3, 3));
}

TEST(DrawDib, UnusableInputReportsFailureAndDrawsNothing)
{
    struct Case {
        const char* name;
        // Changes one thing in an otherwise drawable call. The two flags stand for null pointers,
        // which the test substitutes when it calls DrawDibDraw.
        void (*spoil)(BITMAPINFOHEADER&, int& dx, int& srcX, bool& nullBits, bool& nullHeader);
    };
    // Several cases sit just past a limit. A 4 by 4 bitmap needs 4 * 12 = 48 bytes, so 47 is too
    // small; source x 1 plus width 4 ends at 5, outside; and a width of -2 is refused although -1
    // has a meaning.
    const Case cases[] = {
        {"null header", [](BITMAPINFOHEADER&, int&, int&, bool&, bool& h) { h = true; }},
        {"null bits", [](BITMAPINFOHEADER&, int&, int&, bool& b, bool&) { b = true; }},
        {"32 bits", [](BITMAPINFOHEADER& h, int&, int&, bool&, bool&) { h.biBitCount = 32; }},
        {"compressed", [](BITMAPINFOHEADER& h, int&, int&, bool&, bool&) { h.biCompression = 1; }},
        {"no width", [](BITMAPINFOHEADER& h, int&, int&, bool&, bool&) { h.biWidth = 0; }},
        {"top-down", [](BITMAPINFOHEADER& h, int&, int&, bool&, bool&) { h.biHeight = -4; }},
        {"short header", [](BITMAPINFOHEADER& h, int&, int&, bool&, bool&) { h.biSize = 12; }},
        {"image too small", [](BITMAPINFOHEADER& h, int&, int&, bool&, bool&) { h.biSizeImage = 47; }},
        {"source outside", [](BITMAPINFOHEADER&, int&, int& x, bool&, bool&) { x = 1; }},
        {"negative width", [](BITMAPINFOHEADER&, int& dx, int&, bool&, bool&) { dx = -2; }},
        {"zero width", [](BITMAPINFOHEADER&, int& dx, int&, bool&, bool&) { dx = 0; }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because spoil changes the header in place.
        Dib dib(4, 4, Distinct);
        int dx = 4;
        int srcX = 0;
        bool nullBits = false;
        bool nullHeader = false;
        c.spoil(dib.header, dx, srcX, nullBits, nullHeader);
        Surface surface(8, 8, kGround);
        CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 8, 8));
        surface.TakeDirty();
        HDRAWDIB hdd = DrawDibOpen();
        EXPECT_FALSE(DrawDibDraw(hdd, dc.GetSafeHdc(), 0, 0, dx, 4, nullHeader ? nullptr : &dib.header,
                                 nullBits ? nullptr : dib.bits.data(), srcX, 0, 4, 4, DDF_HALFTONE))
            << c.name;
        DrawDibClose(hdd);
        EXPECT_TRUE(surface.Dirty().IsRectEmpty()) << c.name;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(surface.Pixel(x, y), kGround) << c.name;
    }

    Dib dib(4, 4, Distinct);
    Surface surface(8, 8, kGround);
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 8, 8));
    HDRAWDIB closed = DrawDibOpen();
    EXPECT_TRUE(DrawDibClose(closed));
    EXPECT_FALSE(DrawDibClose(closed));
    EXPECT_FALSE(DrawDibDraw(nullptr, dc.GetSafeHdc(), 0, 0, 4, 4, &dib.header, dib.bits.data(), 0, 0, 4, 4, 0));
}

TEST(DrawDib, ReadsOnlyTheRowsOfTheBitmap)
{
    // A buffer of exactly the bitmap's size, so that the sanitizers see any read past it.
    for (int width : {1, 3, 5, 33}) {
        Dib dib(width, 7, Distinct);
        // Spare capacity would let a short overrun stay inside the allocation.
        dib.bits.shrink_to_fit();
        Surface surface(64, 64, kGround);
        CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 64, 64));
        // A third of width 1 is 0, a size DrawDibDraw refuses, so at least 1 is asked for.
        EXPECT_TRUE(Draw(dc, dib, 0, 0, std::max(1, width / 3), 3));
        // For width 33 this gives 23, a reduction by less than two, where the call before gives
        // 11, by three.
        EXPECT_TRUE(Draw(dc, dib, 0, 0, width * 2 / 3 + 1, 5));
        // Width 33 becomes 67, wider than the surface, so this enlargement is also cut at the
        // right edge.
        EXPECT_TRUE(Draw(dc, dib, 0, 0, width * 2 + 1, 13));
        EXPECT_TRUE(Draw(dc, dib, 0, 0, 1, 1));
    }
}
}
