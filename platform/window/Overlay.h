// A popup drawn over the screen (our message box, tooltips). Windows never draw into it: they
// draw into the screen under the popups, and the popups are put over that where it changed,
// just before it is presented. What was drawn under a popup shows as it closes.
#pragma once

#include "platform/gdi/Surface.h"

#include <vector>

class Overlay {
public:
    // Covers area (screen coordinates, clipped to the screen) with image, which has the
    // area's size; it shows at once.
    Overlay(const CRect& area, const Surface& image);
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // Shows a new image of the same size.
    void Show(const Surface& image);
    // Draws its part of area into screen.
    void DrawInto(Surface& screen, const CRect& area) const;

private:
    CRect m_area;   // on the screen
    CPoint m_skip;  // the image's offset of the area's corner, when clipped
    Surface m_image;
};

// The screen under the popups with the open popups over it, as last composed; null while no
// popup is open.
const Surface* ScreenWithOverlays();
// Puts the changed areas of the screen under the popups, with the open popups over them, into
// the screen with popups; the loop does this before it presents those areas.
void ComposeOverlays(const std::vector<CRect>& changed);
// Forgets every open overlay without touching the screen (a restart of the window system).
void CloseAllOverlays();
