#include "platform/gdi/Surface.h"

#include <algorithm>

Surface::Surface(int width, int height, std::uint32_t fill) { Resize(width, height, fill); }

void Surface::Resize(int width, int height, std::uint32_t fill)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), fill);
    m_dirty = CRect(0, 0, m_width, m_height);
}

void Surface::AddDirty(const RECT& r)
{
    CRect area;
    if (!area.IntersectRect(r, CRect(0, 0, m_width, m_height)))
        return;
    if (m_dirty.IsRectEmpty())
        m_dirty = area;
    else
        m_dirty.SetRect(std::min(m_dirty.left, area.left), std::min(m_dirty.top, area.top),
                        std::max(m_dirty.right, area.right), std::max(m_dirty.bottom, area.bottom));
}

CRect Surface::TakeDirty()
{
    CRect r = m_dirty;
    m_dirty.SetRectEmpty();
    return r;
}
