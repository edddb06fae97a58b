// The picture object: decodes a JPEG file into a bottom-up 24-bit BGR bitmap reduced for the
// screen, keeps the last few bitmaps in a cache keyed by path, and draws one fitted and
// centred into an area.
#pragma once

#include "picture/PictureDecoder.h"
#include "platform/core/Geometry.h"
#include "platform/core/MapStringToPtr.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>

class CDC;

// One cached bitmap; the cache owns the record and its pixels.
struct PictureCacheEntry {
    BYTE* pBits;
    UINT nWidth;
    UINT nHeight;
    int nLastUse;
};

class CPicture {
public:
    CPicture();
    virtual ~CPicture();
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    void SetDC(CDC* dc) { m_pDC = dc; }
    void SetArea(int left, int top, int right, int bottom) { m_rcArea.SetRect(left, top, right, bottom); }
    void SetPosition(int x, int y)
    {
        m_nPosX = x;
        m_nPosY = y;
    }
    void SetPreviewMode(bool on) { m_bPreviewMode = on; }
    // On: a panorama is drawn at its own size, to be panned; any other picture is fitted still.
    void SetActualSize(bool on) { m_bActualSize = m_bPreviewMode ? false : on; }
    void SetMaxSize(UINT maxWidth, UINT maxHeight)
    {
        m_nMaxWidth = maxWidth;
        m_nMaxHeight = maxHeight;
    }
    void SetCacheSize(int n) { m_nCacheSize = n; }
    // Previews from the camera's thumbnail where it may stand for the picture, for decodes
    // made from Request.
    void SetPreviewsFromExif(bool on) { m_bPreviewsFromExif = on; }
    // The owner's panorama ratio, read at every test so that a changed setting counts at once.
    void SetPanoramaRatio(const int* ratio) { m_pPanoramaRatio = ratio; }
    // Whether pictures are turned upright by their EXIF orientation; otherwise the stored
    // pixels are shown.
    void SetAutoRotate(bool on) { m_bAutoRotate = on; }
    // Off, a picture not in the cache is not read (decoding threads read it and hand it in
    // with Adopt): Show draws its fail mark.
    void SetReadsFiles(bool on) { m_bReadsFiles = on; }

    // Loads the picture (from the cache or the file) and draws it; never throws.
    void Show(const CString& path);
    // Stores a bitmap decoded elsewhere for path in the cache, as a decode of Show would, and
    // makes it the current one; the cache takes the pixels. Never throws.
    void Adopt(const CString& path, DecodedBitmap bitmap);
    // Forgets every bitmap, as when they no longer show what a decode would make now; the
    // next Show decodes again.
    void EmptyCache();
    // Whether the cache holds the path; does not count as a use.
    bool IsCached(const CString& path) const;
    // Where Show would draw the picture of path, with the area, position and mode set now,
    // when the cache holds it; false when it does not (or the area is empty).
    bool CachedPlacement(const CString& path, CRect& drawn) const;
    // What a decode for the current settings is asked for: for the screen the window system
    // shows (interface thread), or for a screen of the given size.
    DecodeRequest Request() const;
    DecodeRequest Request(int screenWidth, int screenHeight) const;

    BYTE* GetBits() const { return m_pBits; }
    bool IsPanorama() const;

    CString m_strFile;
    UINT m_nWidth;
    UINT m_nHeight;
    int m_nOffsetX;
    int m_nOffsetY;
    int m_nPosX;
    int m_nPosY;

protected:
    // Ratio used while no owner has handed its own.
    static constexpr int DefaultPanoramaRatio = 2;

    bool Load();
    // Decodes m_strFile into the screen bitmap and stores it; false when there is none.
    bool DecodeIntoCache();
    bool LookupCache();
    // The screen bitmap of m_strFile, with its size also in m_nWidth and m_nHeight; null when
    // there is none.
    DecodedBitmap Decode();
    // The cache's entry for m_strFile takes the pixels, and they become the current bitmap.
    void StoreInCache(DecodedBitmap bitmap);
    void Draw();
    // The drawn size of a w x h bitmap fitted into the area (a panorama in actual-size mode
    // keeps its own), and its centring offsets.
    void Place(UINT w, UINT h, int& drawnWidth, int& drawnHeight, int& offsetX, int& offsetY) const;
    void DrawFailMark();
    void DrawErrorLine();
    void FreeCache();
    int PanoramaRatio() const { return m_pPanoramaRatio ? *m_pPanoramaRatio : DefaultPanoramaRatio; }

    CDC* m_pDC;
    BYTE* m_pBits;
    CRect m_rcArea;
    bool m_bPreviewMode;
    bool m_bActualSize;
    UINT m_nMaxWidth;
    UINT m_nMaxHeight;
    CMapStringToPtr m_mapCache;
    int m_nClock;
    int m_nCacheSize;
    const int* m_pPanoramaRatio;
    bool m_bPreviewsFromExif = false;
    bool m_bAutoRotate;
    bool m_bReadsFiles = true;

    // Largest single pixel buffer (decoded or bitmap) and library memory one picture may take;
    // a picture that needs more ends like a failed allocation.
    std::uint64_t m_nBufferLimit;
    // Scratch kept between decodes: fresh memory is slow to touch.
    PictureDecoder m_Decoder;
};
