/*
 * Fits a picture into m_rcArea at a reduced or its own size and paints it there with DrawDib. Draw
 * and CachedPlacement both get size and offsets from Place, so for equal sizes, area and view
 * settings they agree on the rectangle. The offsets leave out m_nPosX and m_nPosY, which both
 * callers add.
 */
#include "picture/Picture.h"

#include "platform/gdi/Gdi.h"

void CPicture::Place(UINT width, UINT height, int& drawnWidth, int& drawnHeight, int& offsetX, int& offsetY) const
{
    std::int64_t areaWidth = m_rcArea.Width();
    std::int64_t areaHeight = m_rcArea.Height();
    std::uint64_t w = width;
    std::uint64_t h = height;
    // The scale is b / c, and 1 / 1 keeps the picture's size, so a small picture is not enlarged.
    // Multiplying before dividing, in 64 bits, keeps the fraction until the end.
    std::uint64_t b = 1;
    std::uint64_t c = 1;
    // Only a panorama can be panned, so only a panorama may run past the area.
    const bool ownSize = m_bActualSize && IsPanoramaSize(width, height, m_bPreviewMode, PanoramaRatio());
    // The cross products compare the two ratios without rounding. For 4000 x 3000 in an area of
    // 800 x 500, 800 * 3000 is more than 500 * 4000, so the height governs and the drawn size is
    // 666 x 500.
    if (!ownSize && (static_cast<std::int64_t>(h) > areaHeight || static_cast<std::int64_t>(w) > areaWidth)) {
        // On a tie the height governs.
        if (static_cast<std::uint64_t>(areaWidth) * h >= static_cast<std::uint64_t>(areaHeight) * w) {
            b = static_cast<std::uint64_t>(areaHeight);
            c = h;
        } else {
            b = static_cast<std::uint64_t>(areaWidth);
            c = w;
        }
    }
    // A very thin picture keeps one row or column instead of vanishing.
    std::int64_t dw = static_cast<std::int64_t>(w * b / c);
    std::int64_t dh = static_cast<std::int64_t>(h * b / c);
    if (dw == 0)
        dw = 1;
    if (dh == 0)
        dh = 1;
    drawnWidth = static_cast<int>(dw);
    drawnHeight = static_cast<int>(dh);

    // Centred, but never left of or above the area.
    offsetX = static_cast<int>((areaWidth - dw) / 2);
    // A panorama 2000 wide in an area 800 wide would be centred at -600; with left at 0 it starts
    // at 0 instead.
    if (m_rcArea.left > offsetX)
        offsetX = m_rcArea.left;
    offsetY = static_cast<int>((areaHeight - dh) / 2);
    if (m_rcArea.top > offsetY)
        offsetY = m_rcArea.top;
}

bool CPicture::CachedPlacement(const CString& path, CRect& drawn) const
{
    void* value = nullptr;
    // On false, drawn is left untouched.
    if (m_rcArea.Width() <= 0 || m_rcArea.Height() <= 0 || !m_mapCache.Lookup(path, value))
        return false;
    const PictureCacheEntry* entry = static_cast<const PictureCacheEntry*>(value);
    int drawnWidth = 0;
    int drawnHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    Place(entry->nWidth, entry->nHeight, drawnWidth, drawnHeight, offsetX, offsetY);
    drawn.SetRect(m_nPosX + offsetX, m_nPosY + offsetY, m_nPosX + offsetX + drawnWidth,
                  m_nPosY + offsetY + drawnHeight);
    return true;
}

void CPicture::Draw()
{
    int drawnWidth = 0;
    int drawnHeight = 0;
    Place(m_nWidth, m_nHeight, drawnWidth, drawnHeight, m_nOffsetX, m_nOffsetY);

    BITMAPINFOHEADER header = Dib24Header(static_cast<LONG>(m_nWidth), static_cast<LONG>(m_nHeight));
    HDRAWDIB dib = DrawDibOpen();
    BOOL drawn = DrawDibDraw(dib, m_pDC->GetSafeHdc(), m_nPosX + m_nOffsetX, m_nPosY + m_nOffsetY, drawnWidth,
                             drawnHeight, &header, m_pBits, 0, 0, static_cast<int>(m_nWidth),
                             static_cast<int>(m_nHeight), DDF_HALFTONE);
    // Closed before the result is tested, so that the handle is released on failure too.
    DrawDibClose(dib);
    if (!drawn)
        DrawFailMark();
}

void CPicture::DrawFailMark()
{
    if (!m_pDC)
        return;
    m_pDC->SetBkColor(RGB(255, 255, 255));
    m_pDC->SetTextColor(RGB(255, 0, 0));
    HFONT font = CreateSansFont(20, FW_BOLD, "Verdana");
    m_pDC->SelectObject(font);
    // TextOut takes the text's top left corner by default, hence the shift by 5 and 10 from the
    // area's middle.
    m_pDC->TextOut(m_rcArea.Width() / 2 + m_nPosX - 5, m_rcArea.Height() / 2 + m_nPosY - 10, "X", 1);
    DeleteObject(font);
}

void CPicture::DrawErrorLine()
{
    if (!m_pDC)
        return;
    // Nothing may leave Show, not even a failure to write the line.
    try {
        HFONT font = CreateSansFont(12, FW_NORMAL, "Verdana");
        m_pDC->SelectObject(font);
        m_pDC->SetTextColor(RGB(128, 0, 0));
        m_pDC->TextOut(5, 20, "Error reading: " + m_strFile);
        DeleteObject(font);
    } catch (...) {
    }
}
