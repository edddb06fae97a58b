/*
 * Stores equally sized images back to back in one pixel array per list and draws them, clipped,
 * straight into a device context's surface. A table of live lists owns them; calls on an existing
 * list start with a look-up there and fail without touching anything when it finds nothing. Adding
 * turns an XPM into pixels with alpha, and drawing reads that alpha to skip, copy or blend.
 */
#include "platform/gdi/ImageList.h"

#include "platform/gdi/Xpm.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {
struct ImageList {
    int cx;
    int cy;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, image after image, top row first
    int count = 0;
};

// Live lists by handle, so that a destroyed or made-up handle finds nothing.
std::unordered_map<HIMAGELIST, std::unique_ptr<ImageList>>& Lists()
{
    static std::unordered_map<HIMAGELIST, std::unique_ptr<ImageList>> lists;
    return lists;
}

ImageList* Find(HIMAGELIST himl)
{
    const auto found = Lists().find(himl);
    return found == Lists().end() ? nullptr : found->second.get();
}

// Mixes each colour channel by alpha out of 255, adding 127 to round to nearest: 200 under 100 at
// alpha 64 gives (38200 + 6400 + 127) / 255 = 175. The top byte comes out zero.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned alpha)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned a = (under >> shift) & 0xFF;
        const unsigned b = (over >> shift) & 0xFF;
        result |= ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
    }
    return result;
}
}

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int)
{
    if (cx <= 0 || cy <= 0 || cx > 256 || cy > 256)
        return nullptr;
    auto list = std::make_unique<ImageList>(ImageList{cx, cy, {}, 0});
    const auto handle = reinterpret_cast<HIMAGELIST>(list.get());
    Lists()[handle] = std::move(list);
    return handle;
}

BOOL ImageList_Destroy(HIMAGELIST himl) { return Lists().erase(himl) ? TRUE : FALSE; }

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
{
    const ImageList* list = Find(himl);
    if (!list || !cx || !cy)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

int ImageList_AddXpm(HIMAGELIST himl, const char* const* xpm)
{
    ImageList* list = Find(himl);
    XpmImage image;
    // Checked in full before the first pixel is appended, so a refused image leaves the list as it
    // was.
    if (!list || !ParseXpm(xpm, image) || image.width != list->cx || image.height != list->cy)
        return -1;
    for (size_t i = 0; i < image.pixels.size(); ++i)
        list->pixels.push_back(image.opaque[i] ? 0xFF000000u | image.pixels[i] : 0);
    return list->count++;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT)
{
    const ImageList* list = Find(himl);
    CDC* dc = CDC::FromHandle(hdcDst);
    if (!list || i < 0 || i >= list->count || !dc)
        return FALSE;
    Surface* surface = dc->GetSurface();
    if (!surface)
        return FALSE;
    const CPoint origin = dc->GetOrigin();
    const CRect image(origin.x + x, origin.y + y, origin.x + x + list->cx, origin.y + y + list->cy);
    CRect area;
    // An image wholly clipped away still counts as drawn.
    if (!area.IntersectRect(image, dc->GetClipRect()) ||
        !area.IntersectRect(area, CRect(0, 0, surface->Width(), surface->Height())))
        return TRUE;
    const std::uint32_t* first = list->pixels.data() + static_cast<size_t>(i) * list->cx * list->cy;
    for (int row = area.top; row < area.bottom; ++row) {
        const std::uint32_t* from = first + static_cast<size_t>(row - image.top) * list->cx;
        std::uint32_t* to = surface->Row(row);
        for (int column = area.left; column < area.right; ++column) {
            // Columns count from the unclipped image: with image.left at -4 and area.left at 0,
            // reading starts at the row's fifth pixel.
            const std::uint32_t pixel = from[column - image.left];
            const unsigned alpha = pixel >> 24;
            if (alpha == 255)
                to[column] = pixel & 0xFFFFFF;
            else if (alpha != 0)
                to[column] = Blend(to[column], pixel & 0xFFFFFF, alpha);
        }
    }
    // Without this the surface would not report the change, and a remembered fill could still
    // claim these pixels.
    surface->AddDirty(area);
    return TRUE;
}
