// The strip's mouse and keys: clicks on the cells and on the stepping zones at both ends,
// the zones' cursors, the right and middle buttons, the wheel and the keys.
#include "strip/PreView.h"

#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "platform/window/Cursor.h"

void CPreView::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    CMainFrame& frame = *m_pFrame;
    const int count = frame.m_nCount;
    const int cell = CellAt(point.x);
    if (!IsPreViewAt(point)) {
        // Another window lies over the strip here.
    } else if (frame.m_bInfoShown && (cell == 0 || cell == 1)) {
        if (cell != frame.m_nInfoPage) {
            UnmarkCell(frame.m_nInfoPage);
            MarkCell(cell);
            frame.m_nInfoPage = cell;
            frame.m_pPictureView->DrawInfoPage(cell);
        }
    } else if (point.x > m_rcClient.Width() - m_nMargin) {
        if (count > 1) {
            SetCursor(m_hCursorNext);
            ++frame.m_nCurrent;
            StepNext();
        }
    } else if (point.x < m_nMargin) {
        if (count > 1) {
            SetCursor(m_hCursorPrev);
            --frame.m_nCurrent;
            StepPrevious();
        }
    } else if (count > 0 && cell >= 0 && cell < m_nVisibleCells) {
        const int index = PictureOfCell(cell);
        UnmarkCell(m_nCurCell);
        frame.m_nCurrent = index;
        m_nCurCell = cell;
        MarkCell(cell);
        frame.m_pPictureView->ShowPicture(CString(frame.m_Pictures[index]));
    }
    Default();
}

void CPreView::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    if (m_pFrame->m_nCount <= 1)
        return;
    SetZoneCursor(point);
    Default();
}

void CPreView::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    if (m_pFrame->m_nCount <= 1)
        return;
    SetZoneCursor(point);
    Default();
}

void CPreView::SetZoneCursor(CPoint point)
{
    // Over the cells the window's own arrow shows.
    if (!IsPreViewAt(point) || m_pFrame->m_bInfoShown)
        return;
    if (point.x > m_rcClient.Width() - m_nMargin)
        SetCursor(m_hCursorNext);
    else if (point.x < m_nMargin)
        SetCursor(m_hCursorPrev);
}

void CPreView::OnRButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    if (m_pFrame->m_bHavePictures)
        m_pFrame->NextPicture();
    Default();
}

void CPreView::OnMButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    if (m_pFrame->m_bHavePictures)
        m_pFrame->PreviousPicture();
    Default();
}

// One step per message, whatever the size of the turn: the frame and the current index move,
// the picture view keeps its picture until a click or Enter.
BOOL CPreView::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/)
{
    StepByWheel(zDelta);
    return static_cast<BOOL>(Default());
}

void CPreView::StepByWheel(short zDelta)
{
    if (m_pFrame->m_bWindowed != 1 || m_pFrame->m_nCount < 2)
        return;
    if (zDelta > 0) {
        ++m_pFrame->m_nCurrent;
        StepNext();
    } else if (zDelta < 0) {
        --m_pFrame->m_nCurrent;
        StepPrevious();
    }
}

void CPreView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    m_pFrame->HandleKey(nChar, nRepCnt, nFlags);
    Default();
}
