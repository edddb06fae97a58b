// Device contexts: selection, colours, clipping, fills, pixels, lines, copies and scrolling.
#include "platform/gdi/GdiObject.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
// Products of two coordinate differences need more than 64 bits.
__extension__ typedef __int128 Wide;

// Saturates instead of wrapping, so a coordinate far outside stays on the correct side of a clip
// after narrowing to int.
int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// A rectangle of x, y, width, height in context coordinates, moved to surface coordinates.
CRect SurfaceRect(CPoint origin, long long x, long long y, long long cx, long long cy)
{
    // The sums are 64-bit because x, y, cx and cy are. The edges are clamped one by one, so a
    // rectangle reaching past the int range is cut there, not moved.
    return CRect(Clamp(origin.x + x), Clamp(origin.y + y), Clamp(origin.x + x + cx), Clamp(origin.y + y + cy));
}

// Whether every pixel of the span is pixel. Tested in blocks without an early exit inside,
// so that the compiler makes vector code of it.
bool AllPixelsAre(const std::uint32_t* span, int count, std::uint32_t pixel)
{
    constexpr int kBlock = 64;
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        // Gathers the bits in which a pixel of the block departs from the wanted one; it stays 0
        // only when all 64 match.
        std::uint32_t differ = 0;
        for (int k = 0; k < kBlock; ++k)
            differ |= span[i + k] ^ pixel;
        if (differ != 0)
            return false;
    }
    for (; i < count; ++i)
        if (span[i] != pixel)
            return false;
    return true;
}

// Fills area and returns the rows it changed: rows that already have the colour are left
// alone, so that a view's ground drawn again is not copied to the display again.
CRect FillRect(Surface& surface, const CRect& area, std::uint32_t pixel)
{
    CRect changed;
    for (int y = area.top; y < area.bottom;) {
        // Rows a remembered fill holds are not even read.
        if (const int end = surface.FillEnd(y, area.left, area.right, pixel); end > y) {
            y = end;
            continue;
        }
        std::uint32_t* row = surface.Row(y) + area.left;
        if (!AllPixelsAre(row, area.Width(), pixel)) {
            std::fill_n(row, area.Width(), pixel);
            // changed runs from the first rewritten row to the last, untouched rows between them
            // included: rewriting rows 2 and 5 gives 2 up to 6.
            if (changed.IsRectEmpty())
                changed.SetRect(area.left, y, area.right, y + 1);
            changed.bottom = y + 1;
        }
        ++y;
    }
    return changed;
}
}

// LineTo reads m_pen without testing it, so both constructors select a stock pen.
CDC::CDC() : m_font(StockObject(SYSTEM_FONT)), m_pen(StockObject(BLACK_PEN)) {}

CDC::CDC(Surface* surface, CPoint origin, CRect clip)
    : m_surface(surface), m_origin(origin), m_clip(clip), m_font(StockObject(SYSTEM_FONT)),
      m_pen(StockObject(BLACK_PEN))
{}

CDC::~CDC() = default;

BOOL CDC::CreateCompatibleDC(CDC* /*other*/)
{
    // Has to be set first, since SelectObject refuses a bitmap otherwise. The default bitmap gives
    // the context a surface at once.
    m_memory = true;
    SelectObject(DefaultBitmap()->Handle());
    return TRUE;
}

// Empty without a surface, so methods that stop on an empty clip need no null test of their own.
// The surface's size is included so that row pointers stay inside the pixels whatever m_clip says.
CRect CDC::VisibleClip() const
{
    CRect visible;
    if (m_surface)
        visible.IntersectRect(m_clip, CRect(0, 0, m_surface->Width(), m_surface->Height()));
    return visible;
}

// r is in context coordinates and m_clip in surface coordinates, hence the move. The clip can only
// shrink here; selecting a bitmap sets it anew.
void CDC::IntersectClipRect(const RECT& r)
{
    CRect area = SurfaceRect(m_origin, r.left, r.top, static_cast<long long>(r.right) - r.left,
                             static_cast<long long>(r.bottom) - r.top);
    m_clip.IntersectRect(m_clip, area);
}

// Puts the object in the slot for its kind and returns the handle it replaces, which a caller can
// select again later. Null also means an unknown handle, or a bitmap offered to a context that is
// not a memory one.
HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    std::shared_ptr<GdiObject> found = FindGdiObject(object);
    if (!found)
        return nullptr;
    std::shared_ptr<GdiObject>* slot = nullptr;
    switch (found->GetKind()) {
    case GdiObject::Kind::Font:
        slot = &m_font;
        break;
    case GdiObject::Kind::Pen:
        slot = &m_pen;
        break;
    case GdiObject::Kind::Bitmap:
        // Only a memory context draws into a bitmap.
        if (!m_memory)
            return nullptr;
        slot = &m_bitmap;
        // Points into the bitmap object, which the shared pointer stored in m_bitmap below keeps
        // alive while it is selected.
        m_surface = &static_cast<BitmapObject&>(*found).surface;
        m_origin = CPoint(0, 0);
        m_clip = CRect(0, 0, m_surface->Width(), m_surface->Height());
        break;
    }
    HGDIOBJ previous = *slot ? (*slot)->Handle() : nullptr;
    *slot = std::move(found);
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(m_textColor, c); }
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(m_bkColor, c); }
int CDC::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }

void CDC::FillSolidRect(const RECT* r, COLORREF color)
{
    if (r)
        FillSolidRect(r->left, r->top, r->right - r->left, r->bottom - r->top, color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    CRect area;
    if (!area.IntersectRect(SurfaceRect(m_origin, x, y, cx, cy), VisibleClip()))
        return;
    const std::uint32_t pixel = PixelFromColor(color);
    // Only changed rows are reported dirty, yet the whole area is remembered: after the fill every
    // row of it holds pixel, rewritten or not.
    m_surface->AddDirty(FillRect(*m_surface, area, pixel));
    m_surface->RememberFill(area, pixel);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    CPoint at(Clamp(static_cast<long long>(m_origin.x) + x), Clamp(static_cast<long long>(m_origin.y) + y));
    if (!VisibleClip().PtInRect(at))
        return CLR_INVALID;
    m_surface->Row(at.y)[at.x] = PixelFromColor(color);
    m_surface->AddDirty(CRect(at.x, at.y, at.x + 1, at.y + 1));
    // Without its top byte a colour cannot be mistaken for CLR_INVALID.
    return color & 0xFFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    CPoint at(Clamp(static_cast<long long>(m_origin.x) + x), Clamp(static_cast<long long>(m_origin.y) + y));
    if (!VisibleClip().PtInRect(at))
        return CLR_INVALID;
    return ColorFromPixel(m_surface->Pixel(at.x, at.y));
}

CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_position, CPoint(x, y)); }

// x1 is exclusive. Nothing is marked dirty here; LineTo does that once for the whole line.
void CDC::PlotSpan(int x0, int x1, int y, std::uint32_t pixel, const CRect& clip)
{
    if (y < clip.top || y >= clip.bottom)
        return;
    x0 = std::max(x0, static_cast<int>(clip.left));
    x1 = std::min(x1, static_cast<int>(clip.right));
    if (x0 < x1)
        std::fill(m_surface->Row(y) + x0, m_surface->Row(y) + x1, pixel);
}

// Paints from the current position up to but not including the end point, so a chain of lines
// paints a joint once. The position moves even when nothing is drawn.
BOOL CDC::LineTo(int x, int y)
{
    CPoint from = std::exchange(m_position, CPoint(x, y));
    const auto& pen = static_cast<const PenObject&>(*m_pen);
    CRect clip = VisibleClip();
    if (pen.style == PS_NULL || clip.IsRectEmpty())
        return TRUE;
    std::uint32_t pixel = PixelFromColor(pen.color);
    // Surface coordinates; 64-bit so that far-off points cannot overflow.
    long long x0 = static_cast<long long>(from.x) + m_origin.x;
    long long y0 = static_cast<long long>(from.y) + m_origin.y;
    long long x1 = static_cast<long long>(x) + m_origin.x;
    long long y1 = static_cast<long long>(y) + m_origin.y;
    long long dx = std::llabs(x1 - x0);
    long long dy = std::llabs(y1 - y0);
    // One is added because a rectangle's right and bottom edges are exclusive. The box may hold
    // the unpainted end point, so it can report more than was drawn.
    CRect bounds(Clamp(std::min(x0, x1)), Clamp(std::min(y0, y1)), Clamp(std::max(x0, x1) + 1),
                 Clamp(std::max(y0, y1) + 1));
    if (!bounds.IntersectRect(bounds, clip))
        return TRUE;

    if (dy == 0) {
        // Horizontal: every point from the start up to the end point.
        long long left = x1 > x0 ? x0 : x1 + 1;
        // From 2 to 5 paints 2, 3 and 4; from 5 to 2 gives left 3 and right 6, so 3, 4 and 5.
        // Equal ends give an empty span.
        long long right = x1 > x0 ? x1 : x0 + 1;
        PlotSpan(Clamp(left), Clamp(right), Clamp(y0), pixel, clip);
    } else if (dx == 0) {
        long long top = y1 > y0 ? y0 : y1 + 1;
        long long bottom = y1 > y0 ? y1 : y0 + 1;
        for (long long row = std::max<long long>(top, clip.top); row < std::min<long long>(bottom, clip.bottom); ++row)
            PlotSpan(Clamp(x0), Clamp(x0 + 1), static_cast<int>(row), pixel, clip);
    } else {
        // Step along the longer axis; the other coordinate is the exact quotient rounded,
        // ties towards the start. Only the steps whose long coordinate lies in the clip are
        // visited, so a line from far away costs no more than one across the surface.
        const bool alongX = dx >= dy;
        // The steps are counted in unsigned distances, and step and otherStep put the direction
        // back, so rounding is the same whichever way a line runs.
        const long long start = alongX ? x0 : y0;
        const long long other = alongX ? y0 : x0;
        const long long step = (alongX ? x1 > x0 : y1 > y0) ? 1 : -1;
        const long long otherStep = (alongX ? y1 > y0 : x1 > x0) ? 1 : -1;
        const long long length = alongX ? dx : dy;
        const long long rise = alongX ? dy : dx;
        const long long low = alongX ? clip.left : clip.top;
        const long long high = alongX ? clip.right : clip.bottom;
        // i counts steps from the start, and last is exclusive. Going left from 10 with a clip of
        // 0 up to 8, first is 10 - 8 + 1 = 3, at coordinate 7, and last is 11, just after
        // coordinate 0.
        long long first = step > 0 ? low - start : start - high + 1;
        long long last = step > 0 ? high - start : start - low + 1;
        first = std::max(first, 0LL);
        last = std::min(last, length);
        for (long long i = first; i < last; ++i) {
            const long long along = start + step * i;
            // Adding length - 1 and not length makes a half round down. With length 4 and rise 2,
            // steps 1, 2 and 3 give 7 / 8 = 0, 11 / 8 = 1 and 15 / 8 = 1.
            const long long across = other + otherStep * static_cast<long long>((Wide(2) * i * rise + length - 1) /
                                                                                (Wide(2) * length));
            const long long px = alongX ? along : across;
            const long long py = alongX ? across : along;
            // The loop's bounds keep only the long coordinate inside the clip; the short one can
            // still be outside.
            if (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom)
                m_surface->Row(static_cast<int>(py))[px] = pixel;
        }
    }
    m_surface->AddDirty(bounds);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop)
{
    if (rop != SRCCOPY || !source || !source->m_surface || !m_surface)
        return FALSE;
    // In surface coordinates, 64-bit: the destination, and how far the source lies from it.
    const long long left = static_cast<long long>(m_origin.x) + x;
    const long long top = static_cast<long long>(m_origin.y) + y;
    // Added to a destination coordinate, the shift gives the source's: destination 10 and source 3
    // make it -7.
    const long long shiftX = static_cast<long long>(source->m_origin.x) + sourceX - left;
    const long long shiftY = static_cast<long long>(source->m_origin.y) + sourceY - top;
    // Only pixels whose source lies inside the source's own clip are copied.
    const CRect clip = VisibleClip();
    const CRect from = source->VisibleClip();
    // The source's clip is moved back by the shift, so that one intersection in destination
    // coordinates bounds both the reads and the writes.
    const long long x0 = std::max({left, static_cast<long long>(clip.left), from.left - shiftX});
    const long long x1 = std::min({left + width, static_cast<long long>(clip.right), from.right - shiftX});
    const long long y0 = std::max({top, static_cast<long long>(clip.top), from.top - shiftY});
    const long long y1 = std::min({top + height, static_cast<long long>(clip.bottom), from.bottom - shiftY});
    if (x0 >= x1 || y0 >= y1)
        return TRUE;
    const CRect area(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
    // Fits an int by now: the area is not empty, so a pixel in it and that pixel's source both lie
    // on a surface.
    const auto dx = static_cast<int>(shiftX);
    const auto dy = static_cast<int>(shiftY);
    const size_t bytes = static_cast<size_t>(area.Width()) * sizeof(std::uint32_t);
    // Rows in the order that keeps an overlapping copy within one surface intact.
    const bool upward = source->m_surface == m_surface && dy < 0;
    // With dy = -1, destination rows 1 to 3 are written as 3, 2, 1; from the top, row 1 would be
    // overwritten before row 2 had read it. Overlap within a row is left to memmove.
    for (int i = 0; i < area.Height(); ++i) {
        int row = upward ? area.bottom - 1 - i : area.top + i;
        std::memmove(m_surface->Row(row) + area.left, source->m_surface->Row(row + dy) + area.left + dx, bytes);
    }
    m_surface->AddDirty(area);
    return TRUE;
}

BOOL CDC::ScrollDC(int dx, int dy, const RECT* scroll, const RECT* clip, void* /*updateRegion*/, RECT* update)
{
    CRect visible = VisibleClip();
    if (!m_surface)
        return FALSE;
    auto toSurface = [this](const RECT& r) {
        return SurfaceRect(m_origin, r.left, r.top, static_cast<long long>(r.right) - r.left,
                           static_cast<long long>(r.bottom) - r.top);
    };
    // Limited to the surface and not to the clip, so pixels from outside the clip can be moved
    // into it.
    CRect source = scroll ? toSurface(*scroll) : visible;
    source.IntersectRect(source, CRect(0, 0, m_surface->Width(), m_surface->Height()));
    CRect allowed = visible;
    if (clip)
        allowed.IntersectRect(allowed, toSurface(*clip));
    CRect moved = SurfaceRect(CPoint(dx, dy), source.left, source.top, source.Width(), source.Height());
    CRect area;
    area.IntersectRect(moved, allowed);

    if (!area.IsRectEmpty()) {
        size_t bytes = static_cast<size_t>(area.Width()) * sizeof(std::uint32_t);
        for (int i = 0; i < area.Height(); ++i) {
            // Moving down starts at the bottom row, so that a row is read before it is
            // overwritten.
            int row = dy > 0 ? area.bottom - 1 - i : area.top + i;
            std::memmove(m_surface->Row(row) + area.left, m_surface->Row(row - dy) + area.left - dx, bytes);
        }
        m_surface->AddDirty(area);
    }

    if (update) {
        // The part of the scrolled area that no moved pixel covers, as one rectangle.
        CRect exposed = scroll ? toSurface(*scroll) : visible;
        exposed.IntersectRect(exposed, allowed);
        if (!area.IsRectEmpty() && !exposed.IsRectEmpty()) {
            // A strip can be cut off only where the moved pixels span the full width or height.
            // Scrolling rows 0 to 100 down by 10 fills 10 to 100, which leaves 0 to 10 exposed.
            // After a diagonal scroll the whole area is reported.
            if (area.left <= exposed.left && area.right >= exposed.right) {
                if (area.top <= exposed.top)
                    exposed.top = std::max(exposed.top, area.bottom);
                else if (area.bottom >= exposed.bottom)
                    exposed.bottom = std::min(exposed.bottom, area.top);
            } else if (area.top <= exposed.top && area.bottom >= exposed.bottom) {
                if (area.left <= exposed.left)
                    exposed.left = std::max(exposed.left, area.right);
                else if (area.right >= exposed.right)
                    exposed.right = std::min(exposed.right, area.left);
            }
            if (exposed.IsRectEmpty())
                exposed.SetRectEmpty();
        }
        if (!exposed.IsRectEmpty())
            exposed.OffsetRect(-m_origin.x, -m_origin.y);
        *update = exposed;
    }
    return TRUE;
}
