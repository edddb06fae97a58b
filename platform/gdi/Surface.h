// A rectangle of 32-bit pixels (0x00RRGGBB), top row first. The screen is one; loaded
// bitmaps are others. Drawing marks the changed area so that only it goes to the display.
#pragma once

#include "platform/core/Geometry.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class Surface {
public:
    Surface() = default;
    Surface(int width, int height, std::uint32_t fill = 0);
    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    Surface(Surface&&) noexcept = default;
    Surface& operator=(Surface&&) noexcept = default;
    ~Surface() = default;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::uint32_t* Row(int y) { return m_pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
    const std::uint32_t* Row(int y) const
    {
        return m_pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
    }
    std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
    void Resize(int width, int height, std::uint32_t fill = 0);

    // The areas changed since the last TakeDirty: a few rectangles, so that two changes far
    // apart (a strip's frame and a picture) do not send the whole screen between them, and
    // the union of them all.
    void AddDirty(const RECT& r);
    std::vector<CRect> TakeDirty();
    const CRect& Dirty() const { return m_dirty; }

    // Areas a fill left in one colour, remembered until a change reported through AddDirty
    // touches them, so that a view's ground filled again at every step is not read again.
    // Rows written directly must be reported, as they must for the display.
    void RememberFill(const CRect& area, std::uint32_t pixel);
    // The row below the remembered fill of pixel that holds row y from left to right, the
    // farthest if several do; y when none does.
    int FillEnd(int y, int left, int right, std::uint32_t pixel) const;

private:
    struct Fill {
        CRect area;
        std::uint32_t pixel;
    };

    void AbsorbInto(CRect& area);
    void ForgetFills(const CRect& changed);

    int m_width = 0;
    int m_height = 0;
    struct Free {
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): frees what the C allocator gave
        void operator()(std::uint32_t* pixels) const { std::free(pixels); }
    };
    using Pixels = std::unique_ptr<std::uint32_t[], Free>;
    // Zeroed: fresh memory comes zeroed from the system and is not written over again, which
    // would cost a screen milliseconds.
    static Pixels Allocate(std::size_t count, bool zeroed);

    Pixels m_pixels;
    std::vector<CRect> m_dirtyAreas;
    CRect m_dirty;
    std::vector<Fill> m_fills;
};

constexpr std::uint32_t PixelFromColor(COLORREF c)
{
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}
// NOLINTNEXTLINE(bugprone-narrowing-conversions): bytes, which every int holds
constexpr COLORREF ColorFromPixel(std::uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
