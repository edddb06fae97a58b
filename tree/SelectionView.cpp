#include "tree/SelectionView.h"

#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "platform/afx/WinApp.h"

void CSelectionView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    m_pFrame = static_cast<CMainFrame*>(AfxGetMainWnd());
    m_pFrame->m_pSelectionView = this;
}

void CSelectionView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
}

BOOL CSelectionView::IsDivertedKey(UINT nChar)
{
    return nChar == VK_BACK || nChar == VK_RETURN || nChar == VK_SPACE || nChar == VK_LEFT || nChar == VK_UP ||
           nChar == VK_RIGHT || nChar == VK_DOWN;
}

// The tree has the focus at the start: the first of these keys moves it to the picture view.
void CSelectionView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!IsDivertedKey(nChar)) {
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    m_pFrame->SetActiveView(m_pFrame->m_pPictureView, TRUE);
    m_pFrame->HandleKey(nChar, nRepCnt, nFlags);
}
