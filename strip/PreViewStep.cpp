// The one-cell steps: the red frame moves to the neighbouring cell, or, once it has reached
// the middle of a strip that cannot show every picture, the previews scroll by one cell and
// only the preview that comes into view is drawn.
#include "strip/PreView.h"

#include "frame/MainFrame.h"

void CPreView::StepNext()
{
    const int count = m_pFrame->m_nCount;
    if (count <= 1)
        return;
    if (m_pFrame->m_nCurrent > count - 1)
        m_pFrame->m_nCurrent = 0;
    if (count > FitCells()) {
        if (m_nCurCell < m_nMiddleCell) {
            ++m_nCurCell;
            UnmarkCell(m_nCurCell - 1);
            MarkCell(m_nCurCell);
            SchedulePrefetch();
            return;
        }
        // A pane too narrow for a single cell has nothing to scroll.
        if (m_nVisibleCells <= 0)
            return;
        const int last = m_nVisibleCells - 1;
        CDC* dc = GetDC();
        DrawCellFrame(dc, m_nCurCell, GetStockObject(BLACK_PEN));
        ScrollCells(dc, -Pitch());
        DrawCellFrame(dc, m_nCurCell, nullptr);
        FillCell(dc, last, kWhite);
        DrawPreview(dc, last, PictureOfCell(last), false);
        RoundCellCorners(dc, last);
        ReleaseDC(dc);
        SchedulePrefetch();
        return;
    }
    if (m_nCurCell >= count - 1) {
        UnmarkCell(m_nCurCell);
        m_nCurCell = 0;
        MarkCell(0);
    } else {
        ++m_nCurCell;
        UnmarkCell(m_nCurCell - 1);
        MarkCell(m_nCurCell);
    }
}

void CPreView::StepPrevious()
{
    const int count = m_pFrame->m_nCount;
    if (count <= 1)
        return;
    if (m_pFrame->m_nCurrent < 0)
        m_pFrame->m_nCurrent = count - 1;
    if (count > FitCells()) {
        if (m_nCurCell > m_nMiddleCell) {
            --m_nCurCell;
            UnmarkCell(m_nCurCell + 1);
            MarkCell(m_nCurCell);
            SchedulePrefetch();
            return;
        }
        if (m_nVisibleCells <= 0)
            return;
        CDC* dc = GetDC();
        DrawCellFrame(dc, m_nCurCell, GetStockObject(BLACK_PEN));
        ScrollCells(dc, Pitch());
        FillCell(dc, 0, kWhite);
        DrawCellFrame(dc, m_nCurCell, nullptr);
        DrawPreview(dc, 0, PictureOfCell(0), false);
        RoundCellCorners(dc, 0);
        ReleaseDC(dc);
        SchedulePrefetch();
        return;
    }
    if (m_nCurCell > 0) {
        --m_nCurCell;
        UnmarkCell(m_nCurCell + 1);
        MarkCell(m_nCurCell);
    } else {
        UnmarkCell(m_nCurCell);
        m_nCurCell = count - 1;
        MarkCell(m_nCurCell);
    }
}

// The band holds the cell rows only, so the sprocket rows stay; it reaches one gap past the
// last visible cell, so the bar behind that cell moves with it.
void CPreView::ScrollCells(CDC* dc, int dx)
{
    const CRect band(m_nMargin, kFilmEdge, m_nMargin + Pitch() * m_nVisibleCells, m_rcClient.Height() - kFilmEdge);
    dc->ScrollDC(dx, 0, &band, &band, nullptr, nullptr);
}

void CPreView::SchedulePrefetch()
{
    // Setting it again restarts it: only a pause after the last step decodes ahead.
    SetTimer(kPrefetchTimer, kPrefetchDelay, nullptr);
}

void CPreView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPrefetchTimer) {
        CView::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kPrefetchTimer);
    const int count = m_pFrame->m_nCount;
    if (m_pFrame->m_bInfoShown || count <= FitCells() || m_nVisibleCells <= 0)
        return;
    if (m_nCurCell >= m_nMiddleCell)
        Prefetch(PictureOfCell(m_nVisibleCells));
    if (m_nCurCell <= m_nMiddleCell)
        Prefetch(PictureOfCell(-1));
}

void CPreView::Prefetch(int index)
{
    m_pFrame->m_PreViewPicture.Preload(CString(m_pFrame->m_Pictures[index]));
}
