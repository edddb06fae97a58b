/*
 * Turns text lines into pixels and an opacity mask: the header line gives the counts, the colour
 * lines fill a table indexed by character, and the rows are looked up in that table. The result is
 * built in a local image and moved out at the end, so a failure halfway leaves the caller's image
 * empty. The array carries no length: it must hold 1 + colours + height entries, or a null that
 * stops the reading earlier.
 */
#include "platform/gdi/Xpm.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
constexpr int kMaxSide = 4096;

bool ParseHexColour(const char* text, std::uint32_t& pixel)
{
    if (text[0] != '#' || std::strlen(text) != 7)
        return false;
    pixel = 0;
    for (int i = 1; i < 7; ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0)
            return false;
        pixel = pixel << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}
}

bool ParseXpm(const char* const* lines, XpmImage& image)
{
    image = XpmImage{};
    if (!lines || !lines[0])
        return false;
    int width = 0;
    int height = 0;
    int colours = 0;
    int charsPerPixel = 0;
    char rest = 0;
    // The trailing %c catches text after the fourth number: "16 16 2 1 x" gives 5, not 4. The side
    // limit keeps width * height within 16,777,216.
    if (std::sscanf(lines[0], "%d %d %d %d %c", &width, &height, &colours, &charsPerPixel, &rest) != 4 || width <= 0 ||
        height <= 0 || width > kMaxSide || height > kMaxSide || colours <= 0 || colours > 256 || charsPerPixel != 1)
        return false;

    struct Entry {
        bool defined = false;
        bool opaque = false;
        std::uint32_t pixel = 0;
    };
    std::array<Entry, 256> table{};
    for (int i = 1; i <= colours; ++i) {
        const char* line = lines[i];
        if (!line || !line[0] || line[1] != ' ')
            return false;
        char key[8] = {};
        char value[16] = {};
        if (std::sscanf(line + 2, "%7s %15s %c", key, value, &rest) != 2 || std::strcmp(key, "c") != 0)
            return false;
        // The cast keeps bytes above 127 from becoming negative indexes where char is signed. A
        // character defined twice takes its last colour.
        Entry& entry = table[static_cast<unsigned char>(line[0])];
        if (strcasecmp(value, "None") == 0)
            entry = Entry{true, false, 0};
        else if (ParseHexColour(value, entry.pixel))
            entry.defined = entry.opaque = true;
        else
            return false;
    }

    XpmImage parsed;
    parsed.width = width;
    parsed.height = height;
    parsed.pixels.resize(static_cast<size_t>(width) * height);
    parsed.opaque.resize(parsed.pixels.size());
    for (int y = 0; y < height; ++y) {
        const char* row = lines[1 + colours + y];
        // The exact length lets the loop below read width characters without passing the row's
        // end.
        if (!row || std::strlen(row) != static_cast<size_t>(width))
            return false;
        for (int x = 0; x < width; ++x) {
            const Entry& entry = table[static_cast<unsigned char>(row[x])];
            if (!entry.defined)
                return false;
            size_t at = static_cast<size_t>(y) * width + x;
            parsed.pixels[at] = entry.pixel;
            parsed.opaque[at] = entry.opaque;
        }
    }
    image = std::move(parsed);
    return true;
}
