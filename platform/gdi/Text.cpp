// Text output: glyphs blended in the text colour, on an opaque cell in the background colour
// unless the background mode is transparent.
#include "platform/gdi/GdiObject.h"

#include <algorithm>
#include <climits>

namespace {
// Positions are kept within this distance so that sums of them cannot overflow.
constexpr long long kFarAway = 1 << 29;

struct PlacedGlyph {
    const Glyph* glyph;
    int x;  // pen position from the start of the text
};

// Lays the text out with the font's advances, or with the caller's per-byte distances.
int Layout(Font& font, const char* text, int length, const int* dx, std::vector<PlacedGlyph>& placed)
{
    // Unsigned, so that bytes from 0x80 up do not turn negative on the way into NextCharacter,
    // which moves `at` past the character it reads.
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    const auto* end = at + length;
    long long pen = 0;
    while (at < end) {
        const auto* start = at;
        const Glyph& glyph = font.GlyphFor(NextCharacter(at, end));
        placed.push_back(PlacedGlyph{&glyph, static_cast<int>(pen)});
        // dx has one distance per byte, so a character moves the pen by the sum over its bytes:
        // two bytes with distances 4 and 3 move it by 7.
        if (dx) {
            for (const auto* byte = start; byte < at; ++byte)
                pen += dx[byte - reinterpret_cast<const unsigned char*>(text)];
        } else {
            pen += glyph.advance;
        }
        // Clamping after every glyph keeps the casts to int exact, and negative distances cannot
        // take the pen left of the start.
        pen = std::clamp<long long>(pen, 0, kFarAway);
    }
    return static_cast<int>(pen);
}

// Mixes each colour channel by itself; adding 127 rounds to the nearest value. With 100 under, 203
// over and coverage 51 the exact result is 120.6, and (20400 + 10353 + 127) / 255 gives 121.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned coverage)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned a = (under >> shift) & 0xFF;
        unsigned b = (over >> shift) & 0xFF;
        result |= ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
    }
    return result;
}

// Does not report the change; ExtTextOut does that once for the whole text. clip must lie within
// the surface, as Row checks nothing.
void DrawGlyph(Surface& surface, const Glyph& glyph, int x, int baseline, std::uint32_t colour, const CRect& clip)
{
    int left = x + glyph.left;
    int top = baseline - glyph.top;
    int x0 = std::max<int>(left, clip.left);
    int x1 = std::min<int>(left + glyph.width, clip.right);
    int y0 = std::max<int>(top, clip.top);
    int y1 = std::min<int>(top + glyph.rows, clip.bottom);
    for (int y = y0; y < y1; ++y) {
        // Offsets count from the glyph's unclipped top and left, so a glyph cut by the clip shows
        // its remaining part in the right place.
        const std::uint8_t* coverage = glyph.coverage.data() + static_cast<size_t>(y - top) * glyph.width;
        std::uint32_t* row = surface.Row(y);
        for (int px = x0; px < x1; ++px) {
            unsigned c = coverage[px - left];
            if (c == 255)
                row[px] = colour;
            else if (c != 0)
                row[px] = Blend(row[px], colour, c);
        }
    }
}

Font& SelectedFont(const std::shared_ptr<GdiObject>& object) { return *static_cast<FontObject&>(*object).font; }
}

BOOL CDC::TextOut(int x, int y, const char* text, int length)
{
    return ExtTextOut(x, y, 0, nullptr, text, static_cast<UINT>(std::max(length, 0)), nullptr);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT length, const int* dx)
{
    if (!m_surface || (!text && length > 0) || length > INT_MAX)
        return FALSE;
    CRect visible = VisibleClip();
    CRect clip = visible;
    CRect box;
    if (rect) {
        box = *rect;
        box.OffsetRect(m_origin);
        if (options & ETO_CLIPPED)
            clip.IntersectRect(clip, box);
    }
    // Comes before the early return below and ignores m_bkMode, so the rectangle is filled even
    // when there is no text to show.
    if ((options & ETO_OPAQUE) && rect)
        FillSolidRect(rect, m_bkColor);

    Font& font = SelectedFont(m_font);
    thread_local std::vector<PlacedGlyph> placed;
    placed.clear();
    int width = Layout(font, text, static_cast<int>(length), dx, placed);
    auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -kFarAway, kFarAway)); };
    // Summed in 64 bits and then clamped; cell.left plus a pen position stays within 2^30, which
    // an int holds.
    const long long left = static_cast<long long>(m_origin.x) + x;
    const long long top = static_cast<long long>(m_origin.y) + y;
    CRect cell(clamp(left), clamp(top), clamp(left + width), clamp(top + font.Height()));
    // Ink stays within the cell's rows, so that an opaque redraw covers all of it.
    CRect inkClip(clip.left, std::max(clip.top, cell.top), clip.right, std::min(clip.bottom, cell.bottom));
    if (inkClip.IsRectEmpty())
        return TRUE;

    CRect area;
    if (m_bkMode == OPAQUE && area.IntersectRect(cell, inkClip)) {
        std::uint32_t background = PixelFromColor(m_bkColor);
        for (int row = area.top; row < area.bottom; ++row)
            std::fill_n(m_surface->Row(row) + area.left, area.Width(), background);
        m_surface->AddDirty(area);
    }
    std::uint32_t colour = PixelFromColor(m_textColor);
    int baseline = cell.top + font.Ascent();
    // These start reversed, so that text without visible glyphs leaves inkLeft above inkRight and
    // reports nothing.
    int inkLeft = INT_MAX;
    int inkRight = INT_MIN;
    for (const PlacedGlyph& p : placed) {
        if (p.glyph->width == 0)
            continue;
        int left = cell.left + p.x + p.glyph->left;
        inkLeft = std::min(inkLeft, left);
        inkRight = std::max(inkRight, left + p.glyph->width);
        DrawGlyph(*m_surface, *p.glyph, cell.left + p.x, baseline, colour, inkClip);
    }
    // Ink may stick out of the cell at either side, and with a transparent background nothing else
    // has reported it.
    if (inkLeft < inkRight && area.IntersectRect(CRect(inkLeft, cell.top, inkRight, cell.bottom), inkClip))
        m_surface->AddDirty(area);
    return TRUE;
}

// Measures with the font's own advances; null or empty text has no width but still the font's
// height.
CSize CDC::GetTextExtent(const char* text, int length) const
{
    Font& font = SelectedFont(m_font);
    std::vector<PlacedGlyph> placed;
    int width = text && length > 0 ? Layout(font, text, length, nullptr, placed) : 0;
    return CSize(width, font.Height());
}
