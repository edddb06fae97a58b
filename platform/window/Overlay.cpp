/*
 * Paints a rectangle straight onto the shared screen surface and undoes it later from a saved
 * copy. The constructor saves the pixels, joins the list of open overlays and calls Show; Refresh
 * later moves pixels that differ from the image into the saved copy and paints the image over them
 * again. The destructor copies the saved pixels back, but only while the overlay is still on the
 * list.
 */
#include "platform/window/Overlay.h"

#include "platform/window/Screen.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<Overlay*>& OpenOverlays()
{
    static std::vector<Overlay*> open;
    return open;
}
}

Overlay::Overlay(const CRect& area, const Surface& image)
{
    Surface& screen = ScreenSurface();
    m_area.IntersectRect(area, CRect(0, 0, screen.Width(), screen.Height()));
    // With area.left at -5 the clipped left is 0 and m_skip.x is 5, so screen column 0 shows image
    // column 5.
    m_skip = CPoint(m_area.left - area.left, m_area.top - area.top);
    m_under = Surface(m_area.Width(), m_area.Height());
    // The copy has to be taken before Show, which overwrites these same pixels.
    for (int y = 0; y < m_area.Height(); ++y)
        std::copy_n(screen.Row(m_area.top + y) + m_area.left, m_area.Width(), m_under.Row(y));
    OpenOverlays().push_back(this);
    Show(image);
}

Overlay::~Overlay()
{
    auto& open = OpenOverlays();
    const bool wasOpen = std::find(open.begin(), open.end(), this) != open.end();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    // CloseAllOverlays took this overlay off the list, so its saved pixels belong to a screen that
    // has since been given up.
    if (!wasOpen)
        return;
    Surface& screen = ScreenSurface();
    // The screen may have shrunk since the area was clipped; the rows would then be written out of
    // bounds.
    if (screen.Width() < m_area.right || screen.Height() < m_area.bottom)
        return;
    for (int y = 0; y < m_area.Height(); ++y)
        std::copy_n(m_under.Row(y), m_area.Width(), screen.Row(m_area.top + y) + m_area.left);
    screen.AddDirty(m_area);
}

void Overlay::Show(const Surface& image)
{
    m_image = Surface(m_area.Width(), m_area.Height());
    Surface& screen = ScreenSurface();
    for (int y = 0; y < m_area.Height(); ++y) {
        const int sourceY = y + m_skip.y;
        for (int x = 0; x < m_area.Width(); ++x) {
            const int sourceX = x + m_skip.x;
            const bool inside = sourceX < image.Width() && sourceY < image.Height();
            m_image.Row(y)[x] = inside ? image.Pixel(sourceX, sourceY) : 0;
        }
        std::copy_n(m_image.Row(y), m_area.Width(), screen.Row(m_area.top + y) + m_area.left);
    }
    screen.AddDirty(m_area);
}

void Overlay::Refresh()
{
    Surface& screen = ScreenSurface();
    if (screen.Width() < m_area.right || screen.Height() < m_area.bottom)
        return;
    bool drawnUnder = false;
    for (int y = 0; y < m_area.Height(); ++y) {
        std::uint32_t* shown = screen.Row(m_area.top + y) + m_area.left;
        for (int x = 0; x < m_area.Width(); ++x)
            if (shown[x] != m_image.Row(y)[x]) {
                m_under.Row(y)[x] = shown[x];
                shown[x] = m_image.Row(y)[x];
                drawnUnder = true;
            }
    }
    if (drawnUnder)
        screen.AddDirty(m_area);
}

void RefreshOverlays()
{
    for (Overlay* overlay : OpenOverlays())
        overlay->Refresh();
}

void CloseAllOverlays() { OpenOverlays().clear(); }
