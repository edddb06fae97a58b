// A popup drawn over the screen (our message box, tooltips): it keeps the pixels under it and
// puts them back when it closes. Windows that draw under it while it is up change what it
// will put back, not what it shows.
#pragma once

#include "platform/gdi/Surface.h"

class Overlay {
public:
    // Covers area (screen coordinates, clipped to the screen) with image, which has the
    // area's size; it shows at once.
    Overlay(const CRect& area, const Surface& image);
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    const CRect& Area() const { return m_area; }
    // Shows a new image of the same size.
    void Show(const Surface& image);
    // Takes in what was drawn under the overlay since it was last shown and shows it again.
    void Refresh();

private:
    CRect m_area;   // on the screen
    CPoint m_skip;  // the image's offset of the area's corner, when clipped
    Surface m_image;
    Surface m_under;
};

// Refreshes every open overlay, oldest first; the loop does this before it presents.
void RefreshOverlays();
// Forgets every open overlay without touching the screen (a restart of the window system).
void CloseAllOverlays();
