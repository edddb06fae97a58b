/*
 * Draws 24-bit bitmaps into the surface behind a device context. A handle carries no drawing
 * state: the set of open handles only decides whether a draw or close is accepted. A draw checks
 * its input, moves the destination by the context's origin, clips it, has StretchDib fill the
 * visible part, and then marks that part dirty.
 */
#include "platform/gdi/DibStretch.h"
#include "platform/gdi/Gdi.h"

#include <new>
#include <set>

struct HDRAWDIB__ {};

namespace {
std::set<HDRAWDIB>& OpenHandles()
{
    static std::set<HDRAWDIB> handles;
    return handles;
}

// The header describes a bitmap we can draw and the source rectangle lies inside it.
bool UsableSource(const BITMAPINFOHEADER& header, int xSrc, int ySrc, int dxSrc, int dySrc)
{
    // A negative height, which marks a top-down bitmap, is refused because StretchDib takes rows
    // bottom-up.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biBitCount != 24 || header.biCompression != BI_RGB ||
        header.biWidth <= 0 || header.biHeight <= 0)
        return false;
    // The sums are widened first, so a large offset plus a size cannot overflow int and pass the
    // test.
    if (xSrc < 0 || ySrc < 0 || dxSrc <= 0 || dySrc <= 0 || static_cast<long long>(xSrc) + dxSrc > header.biWidth ||
        static_cast<long long>(ySrc) + dySrc > header.biHeight)
        return false;
    // Rows are padded to four bytes: a width of 5 gives (120 + 31) / 32 * 4 = 16 bytes for 15
    // bytes of pixels.
    const long long stride = (24LL * header.biWidth + 31) / 32 * 4;
    // BI_RGB allows a size of 0, so the caller must then supply enough bits.
    return header.biSizeImage == 0 || header.biSizeImage >= static_cast<unsigned long long>(stride) * header.biHeight;
}
}

HDRAWDIB DrawDibOpen()
{
    auto* handle = new HDRAWDIB__;  // NOLINT(cppcoreguidelines-owning-memory): a handle, until DrawDibClose
    OpenHandles().insert(handle);
    return handle;
}

BOOL DrawDibClose(HDRAWDIB hdd)
{
    // Erasing compares only the pointer's value, so a null, unknown or already closed handle is
    // never dereferenced or deleted.
    if (OpenHandles().erase(hdd) == 0)
        return FALSE;
    delete hdd;  // NOLINT(cppcoreguidelines-owning-memory): made by DrawDibOpen
    return TRUE;
}

BITMAPINFOHEADER Dib24Header(LONG width, LONG height)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    return header;
}

BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst, LPBITMAPINFOHEADER header,
                 LPVOID bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags)
{
    if (!hdd || OpenHandles().count(hdd) == 0 || !hdc || !header || !bits ||
        !UsableSource(*header, xSrc, ySrc, dxSrc, dySrc))
        return FALSE;
    // Only -1 means the source's size; 0 and other negatives fail below.
    const long long width = dxDst == -1 ? dxSrc : dxDst;
    const long long height = dyDst == -1 ? dySrc : dyDst;
    CDC* dc = CDC::FromHandle(hdc);
    Surface* surface = dc->GetSurface();
    if (width <= 0 || height <= 0 || !surface)
        return FALSE;

    DibTarget target{dc->GetOrigin().x + static_cast<long long>(xDst), dc->GetOrigin().y + static_cast<long long>(yDst),
                     width, height, CRect()};
    CRect clip;
    clip.IntersectRect(dc->GetClipRect(), CRect(0, 0, surface->Width(), surface->Height()));
    // Nothing visible counts as success.
    if (clip.IsRectEmpty() || target.x >= clip.right || target.y >= clip.bottom || target.x + width <= clip.left ||
        target.y + height <= clip.top)
        return TRUE;
    // Only the visible part is clamped; the target keeps its full rectangle so that the scale
    // holds. With x -10, width 100 and a clip of 0 to 50, columns 0 to 50 are drawn, starting ten
    // columns into the picture.
    target.visible.SetRect(static_cast<int>(std::max<long long>(target.x, clip.left)),
                           static_cast<int>(std::max<long long>(target.y, clip.top)),
                           static_cast<int>(std::min<long long>(target.x + width, clip.right)),
                           static_cast<int>(std::min<long long>(target.y + height, clip.bottom)));

    DibSource source{static_cast<const std::uint8_t*>(bits),
                     (24LL * header->biWidth + 31) / 32 * 4,
                     header->biHeight,
                     xSrc,
                     ySrc,
                     dxSrc,
                     dySrc};
    try {
        StretchDib(source, *surface, target, (flags & DDF_HALFTONE) != 0);
    } catch (const std::bad_alloc&) {
        // An absurd reduction whose weights do not fit in memory.
        return FALSE;
    }
    surface->AddDirty(target.visible);
    return TRUE;
}
