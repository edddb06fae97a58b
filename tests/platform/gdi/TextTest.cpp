/*
 * Draws text through CDC onto in-memory surfaces and checks the resulting pixels. Draw makes a
 * filled surface and a device context, creates and selects a font, and returns the surface once
 * the text is on it; SamePixels then compares two such results, while Between judges single pixels
 * of antialiased glyphs. The tests cover cell geometry, invalid UTF-8, loading fontconfig ahead,
 * face fallback, transparent and clipped output, and the life of a deleted font. Comparing pixels
 * between calls keeps most expectations free of stored images, so they do not depend on the exact
 * shapes of the installed fonts.
 */
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {
// The ground differs from the paper in red and green, so a pixel the text never touched can be
// told from one painted with the background colour.
constexpr COLORREF kGround = RGB(232, 248, 255);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 128);

// The text drawn on a fresh ground, in opaque mode with the ink and paper colours.
Surface Draw(const char* face, int height, int weight, const std::string& text, int x = 10, int y = 20)
{
    Surface surface(400, 80, PixelFromColor(kGround));
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 400, 80));
    HFONT font = CreateSansFont(height, weight, face);
    dc.SelectObject(font);
    dc.SetTextColor(kInk);
    dc.SetBkColor(kPaper);
    EXPECT_TRUE(dc.TextOut(x, y, text.c_str(), static_cast<int>(text.size())));
    DeleteObject(font);
    return surface;
}

// The bounds come from the first surface alone, so both must have the same size, as the 400 by 80
// surfaces compared here do.
bool SamePixels(const Surface& a, const Surface& b)
{
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

// A pixel on the way from the paper to the ink: every channel between the two.
bool Between(std::uint32_t pixel, COLORREF from, COLORREF to)
{
    COLORREF c = ColorFromPixel(pixel);
    // The ends may come in either order. From paper to ink, blue runs from 255 down to 128, so a
    // blue of 100 is refused, while red and green may take any value from 0 to 255.
    auto within = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
    return within(GetRValue(c), GetRValue(from), GetRValue(to)) &&
           within(GetGValue(c), GetGValue(from), GetGValue(to)) && within(GetBValue(c), GetBValue(from), GetBValue(to));
}

struct FontCase {
    const char* face;
    int height;
    int weight;
};

class TextCell : public testing::TestWithParam<FontCase> {};

TEST_P(TextCell, InkStaysInAnOpaqueCellOfTheFontsHeight)
{
    const FontCase& c = GetParam();
    const std::string text = "Display pictures: Hg|j";
    Surface surface = Draw(c.face, c.height, c.weight, text);

    // Measuring needs a device context but draws nothing, so one pixel is enough.
    Surface probe(1, 1);
    CDC measure(&probe, CPoint(0, 0), CRect(0, 0, 1, 1));
    HFONT font = CreateSansFont(c.height, c.weight, c.face);
    measure.SelectObject(font);
    CSize extent = measure.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    DeleteObject(font);
    ASSERT_EQ(extent.cy, c.height);
    // A lower bound that catches a collapsed width: the text has 22 characters, so at height 14 it
    // must be wider than 22 * 14 / 4 = 77 pixels.
    ASSERT_GT(extent.cx, static_cast<int>(text.size()) * c.height / 4);

    const CRect cell(10, 20, 10 + extent.cx, 20 + c.height);
    int inkTop = INT_MAX;
    int inkBottom = INT_MIN;
    int solid = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            std::uint32_t p = surface.Pixel(x, y);
            if (!cell.PtInRect(CPoint(x, y))) {
                ASSERT_EQ(p, PixelFromColor(kGround)) << x << "," << y;
                continue;
            }
            // The ground colour would pass this check too, since 232, 248 and 255 lie between
            // paper and ink. It would then count as ink below, so a top row left unpainted is
            // caught by the inkTop check.
            ASSERT_TRUE(Between(p, kPaper, kInk)) << x << "," << y;
            if (p != PixelFromColor(kPaper)) {
                inkTop = std::min(inkTop, y);
                // One past the row, to match cell.bottom, which is exclusive as well.
                inkBottom = std::max(inkBottom, y + 1);
            }
            // Red works as the measure because it falls from 255 on paper to 0 in full ink; blue
            // ends at 128 and would never get below 64.
            solid += GetRValue(ColorFromPixel(p)) < 64;  // at least three quarters ink
        }
    // The baseline sits where capitals keep clear of the top row and descenders reach
    // the bottom rows.
    EXPECT_GT(inkTop, cell.top);
    // For height 14 the cell ends at 34, so ink must reach row 31 or lower, and it must span at
    // least 14 * 3 / 4 = 10 rows.
    EXPECT_GE(inkBottom, cell.bottom - 2);
    EXPECT_GE(inkBottom - inkTop, c.height * 3 / 4);
    EXPECT_GT(solid, 10);
}

INSTANTIATE_TEST_SUITE_P(Faces, TextCell,
                         testing::Values(FontCase{"Verdana", 14, FW_NORMAL}, FontCase{"Arial", 16, FW_BOLD},
                                         FontCase{"Verdana", 36, FW_NORMAL}, FontCase{"Arial", 14, FW_NORMAL}));

TEST(Text, EqualCallsDrawEqualPixels)
{
    Surface first = Draw("Arial", 14, FW_NORMAL, "3/12 : /home/pictures/a.jpg");
    Surface second = Draw("Arial", 14, FW_NORMAL, "3/12 : /home/pictures/a.jpg");
    EXPECT_TRUE(SamePixels(first, second));
    // Bold differs from normal.
    EXPECT_FALSE(SamePixels(first, Draw("Arial", 14, FW_BOLD, "3/12 : /home/pictures/a.jpg")));
}

TEST(Text, InvalidUtf8BytesAreDrawnAsLatin1)
{
    // "\xE9" is not UTF-8; it stands for the same character as the UTF-8 "\xC3\xA9".
    EXPECT_TRUE(
        SamePixels(Draw("Verdana", 14, FW_NORMAL, "caf\xE9 x"), Draw("Verdana", 14, FW_NORMAL, "caf\xC3\xA9 x")));
    // Truncated, overlong and surrogate sequences draw their bytes one by one.
    for (const char* broken : {"a\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
        Surface surface = Draw("Verdana", 14, FW_NORMAL, broken);
        int changed = 0;
        // Row 27 lies halfway down the 14-pixel cell that starts at 20. Opaque paper counts as a
        // change too, so this shows that the bytes got a cell with some width, not which glyphs
        // fill it.
        for (int x = 0; x < surface.Width(); ++x)
            changed += surface.Pixel(x, 27) != PixelFromColor(kGround);
        EXPECT_GT(changed, 0) << broken;
    }
}

// Text asked for while a thread still loads fontconfig's configuration waits for it, and is the
// text drawn once it is loaded; asking again loads nothing more.
TEST(Text, TextAskedForWhileTheFontsLoadAheadIsTheSame)
{
    Font::LoadConfigurationAhead();
    Surface first = Draw("Verdana", 14, FW_NORMAL, "1/30 : /home/pictures/p00.jpg");
    Font::LoadConfigurationAhead();
    EXPECT_TRUE(SamePixels(first, Draw("Verdana", 14, FW_NORMAL, "1/30 : /home/pictures/p00.jpg")));
    // The face name is matched without regard to case.
    EXPECT_TRUE(SamePixels(first, Draw("verdana", 14, FW_NORMAL, "1/30 : /home/pictures/p00.jpg")));
    // Guards the comparisons above, which would also hold if no text were drawn at all.
    EXPECT_FALSE(SamePixels(first, Draw("Verdana", 14, FW_NORMAL, "")));
}

TEST(Text, AFaceNotInstalledFallsBackToASansFace)
{
    Surface missing = Draw("No Such Face Anywhere", 16, FW_NORMAL, "Tavilon");
    EXPECT_TRUE(SamePixels(missing, Draw("sans-serif", 16, FW_NORMAL, "Tavilon")));
    int ink = 0;
    // Two blank surfaces would be equal as well, so full ink is counted in the 16 rows of the
    // text's cell.
    for (int y = 20; y < 36; ++y)
        for (int x = 10; x < 100; ++x)
            ink += missing.Pixel(x, y) == PixelFromColor(kInk);
    EXPECT_GT(ink, 10);
}

TEST(Text, TransparentModeLeavesTheGround)
{
    Surface surface(100, 40, PixelFromColor(kGround));
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 100, 40));
    HFONT font = CreateSansFont(14, FW_NORMAL, "Verdana");
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(2, 2, "i", 1);
    // A new GDI device context has a white background colour, and this test sets no other, so
    // white here would mean that the cell was filled in spite of the mode.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_NE(surface.Pixel(x, y), PixelFromColor(RGB(255, 255, 255)));
    DeleteObject(font);
}

TEST(Text, ClippedTextStaysInItsRectangle)
{
    Surface surface(200, 60, PixelFromColor(kGround));
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 200, 60));
    HFONT font = CreateSansFont(24, FW_BOLD, "Verdana");
    dc.SelectObject(font);
    // The text starts at the cell's left edge but is too large for it: 24 rows from y 30 reach 54,
    // past the bottom at 50, and seven bold letters run past the right edge at 60.
    const CRect cell(20, 14, 60, 50);
    EXPECT_TRUE(dc.ExtTextOut(20, 30, ETO_CLIPPED, &cell, "Tavilon", 7, nullptr));
    int inside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            bool changed = surface.Pixel(x, y) != PixelFromColor(kGround);
            if (!cell.PtInRect(CPoint(x, y))) {
                ASSERT_FALSE(changed) << x << "," << y;
            }
            inside += changed;
        }
    // Without this, drawing nothing would pass.
    EXPECT_GT(inside, 0);
    DeleteObject(font);
}

TEST(Text, DeletingTheSelectedFontKeepsItDrawing)
{
    Surface expected = Draw("Arial", 16, FW_BOLD, "Help");
    Surface surface(400, 80, PixelFromColor(kGround));
    CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 400, 80));
    HFONT font = CreateSansFont(16, FW_BOLD, "Arial");
    HGDIOBJ stock = dc.SelectObject(font);
    EXPECT_NE(stock, nullptr);
    // SelectObject returns the object it replaces, so putting the stock font back yields the
    // handle selected before.
    EXPECT_EQ(dc.SelectObject(stock), font);
    dc.SelectObject(font);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font));
    // The failed selection must also leave the current font in place, because the text below is
    // drawn with it.
    EXPECT_EQ(dc.SelectObject(font), nullptr);  // a deleted handle finds nothing
    dc.SetTextColor(kInk);
    // Draw sets kPaper, but this context keeps its default background, so the match also relies on
    // that default being opaque white.
    dc.TextOut(10, 20, "Help", 4);
    EXPECT_TRUE(SamePixels(surface, expected));
}
}
