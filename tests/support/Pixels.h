// Comparing what the screen showed: a part of a surface, and whether two are the same.
#pragma once

#include "platform/gdi/Surface.h"

inline Surface Capture(const Surface& screen, const CRect& area)
{
    Surface part(area.Width(), area.Height());
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            part.Row(y)[x] = screen.Pixel(area.left + x, area.top + y);
    return part;
}

inline bool SamePixels(const Surface& a, const Surface& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}
