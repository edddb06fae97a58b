// Drawing: device contexts over surfaces, GDI objects as handles, fonts, bitmaps, DrawDib.
// Only what the system draws with.
#pragma once

#include "platform/core/Geometry.h"
#include "platform/core/String.h"
#include "platform/gdi/Surface.h"

#include <memory>

// GDI objects are handles into a table; a device context keeps what it has selected alive,
// so deleting a selected object is safe.
using HGDIOBJ = void*;
struct HFONT__;
using HFONT = HFONT__*;
struct HPEN__;
using HPEN = HPEN__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HDC__;
using HDC = HDC__*;

// Font parameters (CreateFontA).
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD OUT_DEVICE_PRECIS = 5;
constexpr DWORD CLIP_CHARACTER_PRECIS = 1;
constexpr DWORD PROOF_QUALITY = 2;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr DWORD FF_SWISS = 0x20;

// Pens and stock objects.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// What GetPixel and SetPixel answer for a point outside the clip.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Raster operations and text options.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Image loading (LoadImageA).
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;
constexpr DWORD BI_RGB = 0;

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* faceName);
// The one kind of font the program writes with: upright, variable pitch, sans.
HFONT CreateSansFont(int height, int weight, const char* faceName);
HPEN CreatePen(int style, int width, COLORREF color);
HGDIOBJ GetStockObject(int object);
// Bitmap resource id from the program's resources (see platform/core/Resources.h); null
// when there is none. Transparent pixels load as black (platform/gdi/Xpm.h keeps the mask).
HBITMAP LoadBitmapResource(UINT id);
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* out);  // BITMAP for bitmaps

class GdiObject;

// A device context draws into a surface at an origin (the window's client corner in surface
// coordinates), clipped to a rectangle in surface coordinates. Every operation takes
// coordinates relative to the origin.
class CDC {
public:
    CDC();  // no surface yet: CreateCompatibleDC gives it one
    CDC(Surface* surface, CPoint origin, CRect clip);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return reinterpret_cast<HDC>(const_cast<CDC*>(this)); }
    static CDC* FromHandle(HDC hdc) { return reinterpret_cast<CDC*>(hdc); }

    // A memory context; selecting a bitmap into it makes the bitmap its surface.
    BOOL CreateCompatibleDC(CDC* other);

    Surface* GetSurface() const { return m_surface; }
    CPoint GetOrigin() const { return m_origin; }
    CRect GetClipRect() const { return m_clip; }  // in surface coordinates
    // Narrows the clip to a rectangle given in the context's own coordinates.
    void IntersectClipRect(const RECT& r);

    // Returns the object of the same kind selected before, or null (and selects nothing) for
    // an unknown or deleted handle, or a bitmap offered to a context that is not a memory one.
    // A fresh context has the stock SYSTEM_FONT and BLACK_PEN selected.
    HGDIOBJ SelectObject(HGDIOBJ object);
    COLORREF SetTextColor(COLORREF c);
    COLORREF SetBkColor(COLORREF c);
    int SetBkMode(int mode);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetBkColor() const { return m_bkColor; }

    // (x, y) is the top-left corner of the text cell (the font's height, the text's advance
    // width); opaque mode fills the cell first. Text is UTF-8, a byte that is not valid UTF-8
    // standing for its Latin-1 character. ExtTextOut knows ETO_OPAQUE and ETO_CLIPPED; dx, when
    // given, holds the advance after each byte.
    BOOL TextOut(int x, int y, const char* text, int length);
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT length, const int* dx);
    CSize GetTextExtent(const char* text, int length) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }

    // Leaves the background colour as it was.
    void FillSolidRect(const RECT* r, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    // CLR_INVALID for a point outside the clip.
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);  // the end point is not drawn
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop);
    // Moves the pixels of scroll (all when null) by (dx, dy), writing only inside clip; the
    // uncovered pixels keep what they had, and update receives their bounding rectangle.
    BOOL ScrollDC(int dx, int dy, const RECT* scroll, const RECT* clip, void* updateRegion, RECT* update);

private:
    // The clip as it applies now: the clip rectangle within the surface's bounds.
    CRect VisibleClip() const;
    void PlotSpan(int x0, int x1, int y, std::uint32_t pixel, const CRect& clip);

    Surface* m_surface = nullptr;
    bool m_memory = false;
    CPoint m_origin;
    CRect m_clip;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    CPoint m_position;
    std::shared_ptr<GdiObject> m_font;
    std::shared_ptr<GdiObject> m_pen;
    std::shared_ptr<GdiObject> m_bitmap;
};

// Video for Windows DrawDib: draws a bottom-up 24-bit BGR DIB (rows padded to 4 bytes).
struct HDRAWDIB__;
using HDRAWDIB = HDRAWDIB__*;
constexpr UINT DDF_HALFTONE = 4096;

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB hdd);
// The header of a bottom-up 24-bit bitmap of width x height, the kind DrawDibDraw draws.
BITMAPINFOHEADER Dib24Header(LONG width, LONG height);
// Width or height -1 stands for the source's own size; the source rectangle's y counts from
// the picture's top row. With DDF_HALFTONE a reduction averages every source pixel under a
// destination pixel by its covered fraction; enlargements replicate pixels. Fails, drawing
// nothing, for a null handle, header or bits, a header other than uncompressed 24-bit
// bottom-up, or a source rectangle outside the bitmap. The bits must hold every row of the
// bitmap, each padded to a multiple of four bytes.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst, LPBITMAPINFOHEADER header,
                 LPVOID bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags);

// Writes a surface (or a part of it) as a PNG file.
bool WritePng(const Surface& surface, const char* path);
