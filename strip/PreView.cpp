#include "strip/PreView.h"

#include "app/Settings.h"
#include "frame/MainFrame.h"
#include "platform/afx/WinApp.h"
#include "platform/window/Cursor.h"

#include <algorithm>

void CPreView::OnInitialUpdate()
{
    // The framework's own initial update is not wanted: the first paint draws everything.
    m_pFrame = static_cast<CMainFrame*>(AfxGetMainWnd());
    m_pFrame->m_pPreView = this;
    m_hCursorPrev = LoadCursorResource(136);
    m_hCursorNext = LoadCursorResource(135);
    m_pFrame->m_PreViewPicture.SetCacheSize(ReadSetting(SettingId::PreViewCacheSize));
    m_pFrame->m_PreViewPicture.SetPreviewsFromExif(ReadSetting(SettingId::PreviewsFromExif) != 0);
}

void CPreView::OnDraw(CDC* /*pDC*/)
{
    // A paint before the initial update has no frame to draw from yet.
    if (!m_pFrame)
        return;
    // Everything is drawn through contexts of our own, the same way as outside a paint.
    GetClientRect(&m_rcClient);
    if (m_pFrame->m_bInfoShown) {
        m_pFrame->ShowInfo();
        return;
    }
    DrawFilm();
    DrawPreviews();
}

int CPreView::FitCells() const { return std::max(0, (m_rcClient.Width() - 2 * m_nMargin + m_nGap) / Pitch()); }

int CPreView::PictureOfCell(int cell) const
{
    const int count = m_pFrame->m_nCount;
    const int index = (m_pFrame->m_nCurrent - m_nCurCell + count + cell) % count;
    return index < 0 ? index + count : index;
}

bool CPreView::IsPreViewAt(CPoint point) const
{
    ClientToScreen(&point);
    return dynamic_cast<CPreView*>(CWnd::WindowFromPoint(point)) != nullptr;
}
