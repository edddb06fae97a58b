// Reads the XPM text of the program's images: "width height colours 1", colour lines
// "<char> c #RRGGBB" or "<char> c None" (transparent), then one string per row.
#pragma once

#include <cstdint>
#include <vector>

struct XpmImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first; transparent ones are 0
    std::vector<bool> opaque;
};

// False for text it does not understand; the image is then left empty.
bool ParseXpm(const char* const* lines, XpmImage& image);
