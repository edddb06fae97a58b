// Copies and resamples the pixels of a bottom-up 24-bit BGR bitmap into a surface.
#pragma once

#include "platform/gdi/Surface.h"

#include <cstdint>

struct DibSource {
    const std::uint8_t* bits;
    long long stride;  // bytes per stored row, padding included
    long long rows;    // stored rows of the whole bitmap
    long long x, y;    // the source rectangle, y counted from the picture's top
    long long width, height;
};

struct DibTarget {
    long long x, y;  // the destination rectangle in surface coordinates
    long long width, height;
    CRect visible;  // the part of it that is drawn, within the surface
};

// With average set a reduction averages every source pixel under a destination pixel by
// its covered fraction; otherwise, and for enlargements, pixels are replicated.
void StretchDib(const DibSource& source, Surface& surface, const DibTarget& target, bool average);
