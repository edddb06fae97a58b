#include "platform/gdi/Surface.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {
// More areas than this are merged: each costs the display a request of its own.
constexpr std::size_t kMostDirtyAreas = 8;

std::int64_t Area(const CRect& r) { return std::int64_t{r.Width()} * r.Height(); }

CRect Union(const CRect& a, const CRect& b)
{
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}
}

Surface::Surface(int width, int height, std::uint32_t fill) { Resize(width, height, fill); }

void Surface::Resize(int width, int height, std::uint32_t fill)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), fill);
    m_dirty = CRect(0, 0, m_width, m_height);
    m_dirtyAreas.clear();
    if (!m_dirty.IsRectEmpty())
        m_dirtyAreas.push_back(m_dirty);
}

void Surface::AddDirty(const RECT& r)
{
    CRect area;
    if (!area.IntersectRect(r, CRect(0, 0, m_width, m_height)))
        return;
    m_dirty = m_dirty.IsRectEmpty() ? area : Union(m_dirty, area);
    // An area joins another when their union costs no more to send than both, or when there
    // are too many; then the one that grows least.
    for (;;) {
        auto best = m_dirtyAreas.end();
        std::int64_t bestGrowth = 0;
        for (auto it = m_dirtyAreas.begin(); it != m_dirtyAreas.end(); ++it) {
            const std::int64_t growth = Area(Union(*it, area)) - Area(*it) - Area(area);
            if (best == m_dirtyAreas.end() || growth < bestGrowth) {
                best = it;
                bestGrowth = growth;
            }
        }
        if (best == m_dirtyAreas.end() || (bestGrowth > 0 && m_dirtyAreas.size() < kMostDirtyAreas))
            break;
        area = Union(*best, area);
        m_dirtyAreas.erase(best);
    }
    m_dirtyAreas.push_back(area);
}

std::vector<CRect> Surface::TakeDirty()
{
    m_dirty.SetRectEmpty();
    return std::exchange(m_dirtyAreas, {});
}
