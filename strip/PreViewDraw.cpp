// Drawing of the strip: the empty film, the previews, the frames and the info-screen cells.
// Every operation draws at once through a context of its own for the strip's window.
#include "strip/PreView.h"

#include "frame/MainFrame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void CPreView::DrawFilm()
{
    CDC* dc = GetDC();
    dc->FillSolidRect(&m_rcClient, kWhite);
    m_nCellWidth = m_pFrame->m_nPreViewX;
    m_nCellHeight = m_pFrame->m_nPreViewY;

    HBITMAP top = LoadBitmapResource(138);
    BITMAP topInfo{};
    GetObject(top, sizeof topInfo, &topInfo);
    DrawSprockets(dc, top, 0, topInfo.bmWidth);
    HBITMAP bottom = LoadBitmapResource(139);
    DrawSprockets(dc, bottom, m_rcClient.Height() - kFilmEdge, topInfo.bmWidth);

    // The bars and frames run past the right edge; frame -1 is the remnant left of cell 0.
    const int lastBar = m_rcClient.Width() / Pitch();
    for (int i = 0; i <= lastBar; ++i) {
        dc->FillSolidRect(CellLeft(i) - m_nGap, kFilmEdge, m_nGap, m_nCellHeight, kBlack);
        RoundCellCorners(dc, i);
    }
    RoundCellCorners(dc, -1);

    DeleteObject(top);
    DeleteObject(bottom);
    ReleaseDC(dc);
}

void CPreView::DrawSprockets(CDC* dc, HBITMAP bitmap, int y, int step)
{
    if (!bitmap || step <= 0)
        return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    HGDIOBJ old = memory.SelectObject(bitmap);
    for (int x = 0; x < m_rcClient.Width(); x += step)
        dc->BitBlt(x, y, step, kFilmEdge, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CPreView::DrawPreviews()
{
    m_pFrame->m_nCount = m_pFrame->m_Pictures.GetSize();
    const int count = m_pFrame->m_nCount;
    const int fit = FitCells();

    CDC* dc = GetDC();
    for (int i = 0; i < fit; ++i) {
        FillCell(dc, i, kWhite);
        DrawCellFrame(dc, i, GetStockObject(BLACK_PEN));
        RoundCellCorners(dc, i);
    }
    m_pFrame->m_bInfoShown = FALSE;
    // A new list, or the same one drawn again, asks for its previews afresh.
    AbandonPreviews();

    // Before the first paint the film, and with it the cell size, is not there yet.
    if (count > 0 && m_nCellWidth == m_pFrame->m_nPreViewX) {
        m_nVisibleCells = std::min(fit, count);
        m_nMiddleCell = (m_nVisibleCells - 1) / 2;
        if (m_nCurCell >= count)
            m_nCurCell = count - 1;
        // A pane made narrower keeps the selected cell among the visible ones.
        if (m_nVisibleCells > 0 && m_nCurCell >= m_nVisibleCells)
            m_nCurCell = m_nVisibleCells - 1;
        CPicture& picture = m_pFrame->m_PreViewPicture;
        picture.SetPreviewMode(true);
        picture.SetMaxSize(static_cast<UINT>(m_nCellWidth), static_cast<UINT>(m_nCellHeight));
        m_CellDrawn.assign(static_cast<std::size_t>(std::max(m_nVisibleCells, 0)), false);
        m_strReadAhead[0] = m_strReadAhead[1] = CString();
        for (int i = 0; i < m_nVisibleCells; ++i) {
            DrawPreviewIfCached(dc, i);
            RoundCellCorners(dc, i);
        }
        if (count > 1 && m_nVisibleCells > 0)
            DrawCellFrame(dc, m_nCurCell, nullptr);
        ScheduleDecodes();
    } else {
        m_CellDrawn.clear();
    }
    ReleaseDC(dc);
}

void CPreView::DrawPreviewsAround(const std::function<void()>& showPicture)
{
    // Inline the view decodes its picture itself, before any job.
    m_bHoldDecodes = !TheDecodeRunner().IsInline();
    DrawPreviews();
    // The picture may wait for its decode in the message loop, where the strip may go.
    const HWND self = m_hWnd;
    showPicture();
    if (!CWnd::FromHandle(self))
        return;
    m_bHoldDecodes = false;
    ScheduleDecodes();
}

void CPreView::DrawPreview(CDC* dc, int cell, int index)
{
    CPicture& picture = m_pFrame->m_PreViewPicture;
    picture.SetDC(dc);
    picture.SetArea(0, 0, m_nCellWidth, m_nCellHeight);
    picture.SetPosition(CellLeft(cell), kFilmEdge);
    picture.SetPreviewMode(true);
    // With decoding threads the preview is read by them, never here.
    picture.SetReadsFiles(TheDecodeRunner().IsInline());
    picture.Show(CString(m_pFrame->m_Pictures[index]));
    picture.SetDC(nullptr);
}

void CPreView::DrawPreviewIfCached(CDC* dc, int cell)
{
    const int index = PictureOfCell(cell);
    if (!m_pFrame->m_PreViewPicture.IsCached(CString(m_pFrame->m_Pictures[index])))
        return;
    DrawPreview(dc, cell, index);
    m_CellDrawn[static_cast<std::size_t>(cell)] = true;
}

void CPreView::DrawInfoButtons()
{
    CString height;
    height.LoadString(32790);
    HFONT font = CreateSansFont(std::atoi(height), FW_BOLD, "Verdana");
    CString help;
    help.LoadString(32782);
    // Smaller cells could not hold the labels.
    const bool labelled = m_nCellWidth >= 99 && m_nCellHeight <= 66;

    CDC* dc = GetDC();
    HGDIOBJ oldFont = dc->SelectObject(font);
    dc->SetTextColor(kNavy);
    DrawInfoButton(dc, 0, "Tavilon", labelled);
    DrawInfoButton(dc, 1, help, labelled);
    dc->SelectObject(oldFont);
    ReleaseDC(dc);
    DeleteObject(font);
}

void CPreView::DrawInfoButton(CDC* dc, int cell, const char* label, bool labelled)
{
    FillCell(dc, cell, kLightBlue);
    if (labelled) {
        const int left = CellLeft(cell);
        const CRect area(left, kFilmEdge, left + m_nCellWidth, kFilmEdge + m_nCellHeight);
        dc->ExtTextOut(left, m_nCellHeight / 2, ETO_CLIPPED, &area, label, static_cast<UINT>(std::strlen(label)),
                       nullptr);
    }
    RoundCellCorners(dc, cell);
}

void CPreView::FillCell(CDC* dc, int cell, COLORREF color)
{
    dc->FillSolidRect(CellLeft(cell), kFilmEdge, m_nCellWidth, m_nCellHeight, color);
}

void CPreView::MarkCell(int cell)
{
    CDC* dc = GetDC();
    DrawCellFrame(dc, cell, nullptr);
    ReleaseDC(dc);
}

void CPreView::UnmarkCell(int cell)
{
    CDC* dc = GetDC();
    DrawCellFrame(dc, cell, GetStockObject(BLACK_PEN));
    ReleaseDC(dc);
}

// Null stands for the red pen of the selected cell, made for this one frame.
void CPreView::DrawCellFrame(CDC* dc, int cell, HGDIOBJ pen)
{
    HPEN red = pen ? nullptr : CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = dc->SelectObject(pen ? pen : red);
    const int x0 = CellLeft(cell);
    const int bottom = m_nCellHeight + kFilmEdge;
    // Each line stops short of its end point, so the four outer corner pixels stay as they are.
    dc->MoveTo(x0 - 1, kFilmEdge);
    dc->LineTo(x0 - 1, bottom);
    dc->MoveTo(x0 + m_nCellWidth, kFilmEdge);
    dc->LineTo(x0 + m_nCellWidth, bottom);
    dc->MoveTo(x0, kFilmEdge - 1);
    dc->LineTo(x0 + m_nCellWidth, kFilmEdge - 1);
    dc->MoveTo(x0, bottom);
    dc->LineTo(x0 + m_nCellWidth, bottom);
    dc->SelectObject(old);
    if (red)
        DeleteObject(red);
}

void CPreView::RoundCellCorners(int cell)
{
    CDC* dc = GetDC();
    RoundCellCorners(dc, cell);
    ReleaseDC(dc);
}

void CPreView::RoundCellCorners(CDC* dc, int cell)
{
    const int x0 = CellLeft(cell);
    const int right = x0 + m_nCellWidth - 1;
    const int top = kFilmEdge;
    const int bottom = m_nCellHeight + kFilmEdge - 1;
    dc->SetPixel(x0, top, kBlack);
    dc->SetPixel(x0 + 1, top, kGray);
    dc->SetPixel(x0, top + 1, kGray);
    dc->SetPixel(x0, bottom, kBlack);
    dc->SetPixel(x0 + 1, bottom, kGray);
    dc->SetPixel(x0, bottom - 1, kGray);
    dc->SetPixel(right, top, kBlack);
    dc->SetPixel(right - 1, top, kGray);
    dc->SetPixel(right, top + 1, kGray);
    dc->SetPixel(right, bottom, kBlack);
    dc->SetPixel(right - 1, bottom, kGray);
    dc->SetPixel(right, bottom - 1, kGray);
}
