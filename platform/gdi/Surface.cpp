#include "platform/gdi/Surface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace {
// More areas than this are merged: each costs the display a request of its own.
constexpr std::size_t kMostDirtyAreas = 8;
// Fills remembered; a view's ground is a few of them.
constexpr std::size_t kMostFills = 8;

std::int64_t Area(const CRect& r) { return std::int64_t{r.Width()} * r.Height(); }

CRect Union(const CRect& a, const CRect& b)
{
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// What sending two areas as one costs more than sending both.
std::int64_t Growth(const CRect& a, const CRect& b) { return Area(Union(a, b)) - Area(a) - Area(b); }
}

Surface::Surface(int width, int height, std::uint32_t fill) { Resize(width, height, fill); }

Surface::Pixels Surface::Allocate(std::size_t count, bool zeroed)
{
    const std::size_t bytes = std::max<std::size_t>(count, 1) * sizeof(std::uint32_t);
    void* memory = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (!memory)
        throw std::bad_alloc();
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the pointer owns it and frees it as it was allocated
    return Pixels(static_cast<std::uint32_t*>(memory));
}

Surface::Surface(const Surface& other)
    : m_width(other.m_width), m_height(other.m_height), m_dirtyAreas(other.m_dirtyAreas), m_dirty(other.m_dirty),
      m_fills(other.m_fills)
{
    const std::size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    m_pixels = Allocate(count, false);
    std::copy_n(other.m_pixels.get(), count, m_pixels.get());
}

Surface& Surface::operator=(const Surface& other)
{
    if (this != &other)
        *this = Surface(other);
    return *this;
}

void Surface::Resize(int width, int height, std::uint32_t fill)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    const std::size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    m_pixels = Allocate(count, true);
    if (fill)
        std::fill_n(m_pixels.get(), count, fill);
    m_dirty = CRect(0, 0, m_width, m_height);
    m_dirtyAreas.clear();
    m_fills.clear();
    if (!m_dirty.IsRectEmpty())
        m_dirtyAreas.push_back(m_dirty);
}

// Joins to area every area whose union with it costs no more to send than both.
void Surface::AbsorbInto(CRect& area)
{
    for (auto it = m_dirtyAreas.begin(); it != m_dirtyAreas.end();) {
        if (Growth(*it, area) > 0) {
            ++it;
            continue;
        }
        area = Union(*it, area);
        m_dirtyAreas.erase(it);
        it = m_dirtyAreas.begin();
    }
}

void Surface::AddDirty(const RECT& r)
{
    CRect area;
    if (!area.IntersectRect(r, CRect(0, 0, m_width, m_height)))
        return;
    m_dirty = m_dirty.IsRectEmpty() ? area : Union(m_dirty, area);
    ForgetFills(area);
    AbsorbInto(area);
    m_dirtyAreas.push_back(area);
    // Too many: the two areas whose union grows least are joined, wherever they lie, so that a
    // large area is not joined to far-off small ones while those could be joined to each other.
    while (m_dirtyAreas.size() > kMostDirtyAreas) {
        std::size_t first = 0;
        std::size_t second = 1;
        std::int64_t leastGrowth = INT64_MAX;
        for (std::size_t i = 0; i < m_dirtyAreas.size(); ++i)
            for (std::size_t j = i + 1; j < m_dirtyAreas.size(); ++j) {
                const std::int64_t growth = Growth(m_dirtyAreas[i], m_dirtyAreas[j]);
                if (growth < leastGrowth) {
                    leastGrowth = growth;
                    first = i;
                    second = j;
                }
            }
        CRect joined = Union(m_dirtyAreas[first], m_dirtyAreas[second]);
        m_dirtyAreas.erase(m_dirtyAreas.begin() + static_cast<std::ptrdiff_t>(second));
        m_dirtyAreas.erase(m_dirtyAreas.begin() + static_cast<std::ptrdiff_t>(first));
        AbsorbInto(joined);
        m_dirtyAreas.push_back(joined);
    }
}

void Surface::RememberFill(const CRect& area, std::uint32_t pixel)
{
    if (area.IsRectEmpty())
        return;
    // Those the new one covers say nothing more.
    std::erase_if(m_fills, [&](const Fill& fill) {
        return area.left <= fill.area.left && area.top <= fill.area.top && fill.area.right <= area.right &&
               fill.area.bottom <= area.bottom;
    });
    if (m_fills.size() >= kMostFills)
        m_fills.erase(m_fills.begin());
    m_fills.push_back(Fill{area, pixel});
}

int Surface::FillEnd(int y, int left, int right, std::uint32_t pixel) const
{
    int end = y;
    for (const Fill& fill : m_fills)
        if (fill.pixel == pixel && fill.area.top <= y && y < fill.area.bottom && fill.area.left <= left &&
            right <= fill.area.right)
            end = std::max(end, static_cast<int>(fill.area.bottom));
    return end;
}

// A fill that a change touches keeps the largest part of it beside the change: above, below,
// left or right of it.
void Surface::ForgetFills(const CRect& changed)
{
    for (auto it = m_fills.begin(); it != m_fills.end();) {
        const CRect& was = it->area;
        CRect touched;
        if (!touched.IntersectRect(was, changed)) {
            ++it;
            continue;
        }
        const CRect parts[] = {CRect(was.left, was.top, was.right, touched.top),
                               CRect(was.left, touched.bottom, was.right, was.bottom),
                               CRect(was.left, touched.top, touched.left, touched.bottom),
                               CRect(touched.right, touched.top, was.right, touched.bottom)};
        const CRect* largest = std::max_element(std::begin(parts), std::end(parts),
                                                [](const CRect& a, const CRect& b) { return Area(a) < Area(b); });
        if (Area(*largest) <= 0) {
            it = m_fills.erase(it);
            continue;
        }
        it->area = *largest;
        ++it;
    }
}

std::vector<CRect> Surface::TakeDirty()
{
    m_dirty.SetRectEmpty();
    return std::exchange(m_dirtyAreas, {});
}
