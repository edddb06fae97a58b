#include "platform/window/Overlay.h"

#include "platform/window/Screen.h"

#include <algorithm>

namespace {
std::vector<Overlay*>& OpenOverlays()
{
    static std::vector<Overlay*> open;
    return open;
}

// The screen with popups; it lives on after the last one closes until the screen under them
// is presented instead, since a backend may draw again from what it was last given.
Surface& Composed()
{
    static Surface composed;
    return composed;
}

// Puts area of the screen under the popups into the screen with popups, and the popups over it.
void Compose(const CRect& area)
{
    const Surface& under = ScreenUnderPopups();
    Surface& composed = Composed();
    CRect part(0, 0, under.Width(), under.Height());
    if (composed.Width() != under.Width() || composed.Height() != under.Height())
        composed.Resize(under.Width(), under.Height());
    else if (!part.IntersectRect(area, part))
        return;
    for (int y = part.top; y < part.bottom; ++y)
        std::copy_n(under.Row(y) + part.left, part.Width(), composed.Row(y) + part.left);
    for (const Overlay* overlay : OpenOverlays())
        overlay->DrawInto(composed, part);
}
}

Overlay::Overlay(const CRect& area, const Surface& image)
{
    const Surface& under = ScreenUnderPopups();
    m_area.IntersectRect(area, CRect(0, 0, under.Width(), under.Height()));
    m_skip = CPoint(m_area.left - area.left, m_area.top - area.top);
    OpenOverlays().push_back(this);
    Show(image);
}

Overlay::~Overlay()
{
    auto& open = OpenOverlays();
    const auto it = std::find(open.begin(), open.end(), this);
    if (it == open.end())
        return;
    open.erase(it);
    // The screen under it has kept what was drawn there: that is shown again.
    ScreenUnderPopups().AddDirty(m_area);
    if (!open.empty())
        Compose(m_area);
}

void Overlay::Show(const Surface& image)
{
    m_image = Surface(m_area.Width(), m_area.Height());
    for (int y = 0; y < m_area.Height(); ++y) {
        const int sourceY = y + m_skip.y;
        for (int x = 0; x < m_area.Width(); ++x) {
            const int sourceX = x + m_skip.x;
            const bool inside = sourceX < image.Width() && sourceY < image.Height();
            m_image.Row(y)[x] = inside ? image.Pixel(sourceX, sourceY) : 0;
        }
    }
    ScreenUnderPopups().AddDirty(m_area);
    Compose(m_area);
}

void Overlay::DrawInto(Surface& screen, const CRect& area) const
{
    CRect part;
    if (!part.IntersectRect(m_area, area) || !part.IntersectRect(part, CRect(0, 0, screen.Width(), screen.Height())))
        return;
    for (int y = part.top; y < part.bottom; ++y)
        std::copy_n(m_image.Row(y - m_area.top) + (part.left - m_area.left), part.Width(), screen.Row(y) + part.left);
}

const Surface* ScreenWithOverlays() { return OpenOverlays().empty() ? nullptr : &Composed(); }

void ComposeOverlays(const std::vector<CRect>& changed)
{
    if (OpenOverlays().empty()) {
        // The changes are presented from the screen under the popups, which the backend
        // keeps from then on.
        if (!changed.empty())
            Composed() = Surface();
        return;
    }
    for (const CRect& area : changed)
        Compose(area);
}

void CloseAllOverlays() { OpenOverlays().clear(); }
