/*
 * Makes fonts, pens and bitmaps, hands them out as opaque handles and finds them again through one
 * table. Creating functions build a shared object, enter it with AddGdiObject and cast the handle
 * to its own type. FindGdiObject gives back a shared pointer, so what it found stays alive while
 * the caller holds it, even if the entry is erased meanwhile. Stock objects and the default bitmap
 * are made on first use and flagged so that deletion passes them by. The table has no lock, so its
 * users keep to one thread at a time.
 */
#include "platform/core/Resources.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Xpm.h"

#include <cstring>
#include <unordered_map>

namespace {
struct TableEntry {
    std::shared_ptr<GdiObject> object;
    bool stock = false;
};

std::unordered_map<std::uintptr_t, TableEntry>& Table()
{
    static std::unordered_map<std::uintptr_t, TableEntry> table;
    return table;
}

std::uintptr_t HandleValue(HGDIOBJ handle) { return reinterpret_cast<std::uintptr_t>(handle); }

std::shared_ptr<GdiObject> MakeStockObject(int object)
{
    switch (object) {
    case WHITE_PEN:
        return std::make_shared<PenObject>(PS_SOLID, 1, RGB(255, 255, 255));
    case BLACK_PEN:
        return std::make_shared<PenObject>(PS_SOLID, 1, RGB(0, 0, 0));
    case NULL_PEN:
        return std::make_shared<PenObject>(PS_NULL, 1, RGB(0, 0, 0));
    case SYSTEM_FONT:
        return std::make_shared<FontObject>(Font::Get(16, FW_BOLD, false, "sans-serif"));
    case DEFAULT_GUI_FONT:
        return std::make_shared<FontObject>(Font::Get(13, FW_NORMAL, false, "sans-serif"));
    default:
        return nullptr;
    }
}
}

HGDIOBJ AddGdiObject(const std::shared_ptr<GdiObject>& object, bool stock)
{
    // Spaced like pointers, starting well above null.
    static std::uintptr_t next = 0x10000;
    // Raised before use, so the first handle is 0x10010 and the next 0x10020; erasing an entry
    // does not move the counter back.
    next += 0x10;
    object->m_handle = reinterpret_cast<HGDIOBJ>(next);
    Table()[next] = TableEntry{object, stock};
    return object->m_handle;
}

std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle)
{
    auto found = Table().find(HandleValue(handle));
    return found == Table().end() ? nullptr : found->second.object;
}

std::shared_ptr<GdiObject> StockObject(int object)
{
    static std::unordered_map<int, std::shared_ptr<GdiObject>> stock;
    auto found = stock.find(object);
    if (found != stock.end())
        return found->second;
    std::shared_ptr<GdiObject> made = MakeStockObject(object);
    if (made)
        AddGdiObject(made, true);
    // An unknown number is remembered as null too, so asking again ends at the look-up above.
    stock[object] = made;
    return made;
}

std::shared_ptr<GdiObject> DefaultBitmap()
{
    static const std::shared_ptr<GdiObject> bitmap = [] {
        auto b = std::make_shared<BitmapObject>(1, 1);
        // Entered as stock, so the bitmap has a handle of its own and DeleteObject leaves it in
        // the table.
        AddGdiObject(b, true);
        return b;
    }();
    return bitmap;
}

HFONT CreateFontA(int height, int /*width*/, int /*escapement*/, int /*orientation*/, int weight, DWORD italic,
                  DWORD /*underline*/, DWORD /*strikeOut*/, DWORD /*charSet*/, DWORD /*outPrecision*/,
                  DWORD /*clipPrecision*/, DWORD /*quality*/, DWORD /*pitchAndFamily*/, const char* faceName)
{
    // Only height, weight, slant and face reach the font; a non-zero italic of whatever value
    // counts as true.
    auto font = std::make_shared<FontObject>(Font::Get(height, weight, italic != 0, faceName));
    return static_cast<HFONT>(AddGdiObject(font));
}

HFONT CreateSansFont(int height, int weight, const char* faceName)
{
    return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                       CLIP_CHARACTER_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, faceName);
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    return static_cast<HPEN>(AddGdiObject(std::make_shared<PenObject>(style, width, color)));
}

HGDIOBJ GetStockObject(int object)
{
    std::shared_ptr<GdiObject> found = StockObject(object);
    return found ? found->Handle() : nullptr;
}

HBITMAP LoadBitmapResource(UINT id)
{
    const BitmapResource* resource = FindBitmapResource(id);
    XpmImage image;
    if (!resource || !ParseXpm(resource->xpm, image))
        return nullptr;
    auto bitmap = std::make_shared<BitmapObject>(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(bitmap->surface.Row(y), &image.pixels[static_cast<size_t>(y) * image.width],
                    static_cast<size_t>(image.width) * sizeof(std::uint32_t));
    // A new surface counts as dirty all over; taking the areas and dropping them lets the bitmap
    // start with nothing to report.
    bitmap->surface.TakeDirty();
    return static_cast<HBITMAP>(AddGdiObject(bitmap));
}

BOOL DeleteObject(HGDIOBJ object)
{
    auto found = Table().find(HandleValue(object));
    if (found == Table().end())
        return FALSE;
    // A stock object stays, yet the caller still gets TRUE; for others only the table's reference
    // goes.
    if (!found->second.stock)
        Table().erase(found);
    return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* out)
{
    std::shared_ptr<GdiObject> found = FindGdiObject(object);
    if (!found || found->GetKind() != GdiObject::Kind::Bitmap)
        return 0;
    if (!out)
        return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    Surface& surface = static_cast<BitmapObject&>(*found).surface;
    BITMAP bm{};
    bm.bmWidth = surface.Width();
    bm.bmHeight = surface.Height();
    bm.bmWidthBytes = surface.Width() * 4;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 32;
    // Points into the live surface, not at a copy, so it holds only as long as the object and its
    // pixel memory do.
    bm.bmBits = surface.Row(0);
    std::memcpy(out, &bm, sizeof bm);
    return sizeof(BITMAP);
}
