#include "picture/Picture.h"

#include "platform/gdi/Gdi.h"

namespace {
HFONT CreatePictureFont(int height, int weight)
{
    return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                       CLIP_CHARACTER_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Verdana");
}
}

void CPicture::Draw()
{
    std::int64_t areaWidth = m_rcArea.Width();
    std::int64_t areaHeight = m_rcArea.Height();
    std::uint64_t w = m_nWidth;
    std::uint64_t h = m_nHeight;
    std::uint64_t b = 1;
    std::uint64_t c = 1;
    if (!m_bActualSize && (static_cast<std::int64_t>(h) > areaHeight || static_cast<std::int64_t>(w) > areaWidth)) {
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
    std::int64_t drawnWidth = static_cast<std::int64_t>(w * b / c);
    std::int64_t drawnHeight = static_cast<std::int64_t>(h * b / c);
    if (drawnWidth == 0)
        drawnWidth = 1;
    if (drawnHeight == 0)
        drawnHeight = 1;

    // Centred, but never left of or above the area.
    m_nOffsetX = static_cast<int>((areaWidth - drawnWidth) / 2);
    if (m_rcArea.left > m_nOffsetX)
        m_nOffsetX = m_rcArea.left;
    m_nOffsetY = static_cast<int>((areaHeight - drawnHeight) / 2);
    if (m_rcArea.top > m_nOffsetY)
        m_nOffsetY = m_rcArea.top;

    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = static_cast<LONG>(m_nWidth);
    header.biHeight = static_cast<LONG>(m_nHeight);
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    HDRAWDIB dib = DrawDibOpen();
    BOOL drawn = DrawDibDraw(dib, m_pDC->GetSafeHdc(), m_nPosX + m_nOffsetX, m_nPosY + m_nOffsetY,
                             static_cast<int>(drawnWidth), static_cast<int>(drawnHeight), &header, m_pBits, 0, 0,
                             static_cast<int>(m_nWidth), static_cast<int>(m_nHeight), DDF_HALFTONE);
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
    HFONT font = CreatePictureFont(20, FW_BOLD);
    m_pDC->SelectObject(font);
    m_pDC->TextOut(m_rcArea.Width() / 2 + m_nPosX - 5, m_rcArea.Height() / 2 + m_nPosY - 10, "X", 1);
    DeleteObject(font);
}

void CPicture::DrawErrorLine()
{
    if (!m_pDC)
        return;
    // Nothing may leave Show, not even a failure to write the line.
    try {
        HFONT font = CreatePictureFont(12, FW_NORMAL);
        m_pDC->SelectObject(font);
        m_pDC->SetTextColor(RGB(128, 0, 0));
        m_pDC->TextOut(5, 20, "Error reading: " + m_strFile);
        DeleteObject(font);
    } catch (...) {
    }
}
