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
            ScheduleDecodes();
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
        ScrolledLeft();
        DrawPreviewIfCached(dc, last);
        RoundCellCorners(dc, last);
        ReleaseDC(dc);
        ScheduleDecodes();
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
            ScheduleDecodes();
            return;
        }
        if (m_nVisibleCells <= 0)
            return;
        CDC* dc = GetDC();
        DrawCellFrame(dc, m_nCurCell, GetStockObject(BLACK_PEN));
        ScrollCells(dc, Pitch());
        FillCell(dc, 0, kWhite);
        DrawCellFrame(dc, m_nCurCell, nullptr);
        ScrolledRight();
        DrawPreviewIfCached(dc, 0);
        RoundCellCorners(dc, 0);
        ReleaseDC(dc);
        ScheduleDecodes();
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

// The cells' readiness moves with their pixels; the cell that comes in is white.
void CPreView::ScrolledLeft()
{
    if (m_CellDrawn.empty())
        return;
    m_CellDrawn.erase(m_CellDrawn.begin());
    m_CellDrawn.push_back(false);
}

void CPreView::ScrolledRight()
{
    if (m_CellDrawn.empty())
        return;
    m_CellDrawn.pop_back();
    m_CellDrawn.insert(m_CellDrawn.begin(), false);
}
