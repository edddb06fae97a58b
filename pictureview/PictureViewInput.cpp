// Keys, mouse buttons and the wheel over the picture view: they mean the same as in every
// other pane, so the view passes them on to the frame and the strip.
#include "pictureview/PictureView.h"

#include "frame/MainFrame.h"
#include "strip/PreView.h"

void CPictureView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    m_pFrame->HandleKey(nChar, nRepCnt, nFlags);
    CView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CPictureView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_pFrame->m_bHavePictures)
        m_pFrame->NextPicture();
    CView::OnRButtonDown(nFlags, point);
}

void CPictureView::OnMButtonDown(UINT nFlags, CPoint point)
{
    if (m_pFrame->m_bHavePictures)
        m_pFrame->PreviousPicture();
    CView::OnMButtonDown(nFlags, point);
}

// The wheel or the arrow keys may have moved the current index away from the picture shown:
// the mode switch repaints the view with the current one.
void CPictureView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pFrame->m_bHavePictures && m_pFrame->m_nCount > 0)
        m_strPath = m_pFrame->m_Pictures[m_pFrame->m_nCurrent % m_pFrame->m_nCount];
    m_pFrame->ToggleFullScreen();
    CView::OnLButtonDblClk(nFlags, point);
}

// One step a message, whatever its delta; the picture shown stays until Enter or a click.
BOOL CPictureView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    m_pFrame->m_pPreView->StepByWheel(zDelta);
    return CView::OnMouseWheel(nFlags, zDelta, pt);
}
