// The previews' decoding, after the picture view and the film have been drawn: the cells
// that wait, one at a time when nothing else waits, then the previews next to them.
#include "strip/PreView.h"

#include "frame/MainFrame.h"
#include "platform/window/MessageLoop.h"

void CPreView::ScheduleDecodes()
{
    if (m_bDecodeScheduled)
        return;
    m_bDecodeScheduled = true;
    // The strip may be gone by the time the loop comes to it.
    const HWND self = m_hWnd;
    PostIdleTask([self] {
        CPreView* strip = dynamic_cast<CPreView*>(CWnd::FromHandle(self));
        if (!strip)
            return;
        strip->m_bDecodeScheduled = false;
        if (strip->DecodeOne())
            strip->ScheduleDecodes();
    });
}

// In full screen the strip's row has no height: nothing is decoded for it until it is back.
bool CPreView::IsShown() const
{
    CRect client;
    GetClientRect(&client);
    return !m_pFrame->m_bInfoShown && IsWindowVisible() && client.Height() >= m_nCellHeight + 2 * kFilmEdge &&
           m_pFrame->m_nCount > 0;
}

bool CPreView::DecodeOne()
{
    if (!IsShown())
        return false;
    for (std::size_t cell = 0; cell < m_CellDrawn.size(); ++cell) {
        if (m_CellDrawn[cell])
            continue;
        m_CellDrawn[cell] = true;
        CDC* dc = GetDC();
        DrawPreview(dc, static_cast<int>(cell), PictureOfCell(static_cast<int>(cell)));
        RoundCellCorners(dc, static_cast<int>(cell));
        ReleaseDC(dc);
        return true;
    }
    // Only a strip that cannot show every picture scrolls new ones in.
    if (m_nVisibleCells <= 0 || m_pFrame->m_nCount <= FitCells())
        return false;
    if (m_nCurCell >= m_nMiddleCell && ReadAhead(PictureOfCell(m_nVisibleCells)))
        return true;
    return m_nCurCell <= m_nMiddleCell && ReadAhead(PictureOfCell(-1));
}

bool CPreView::ReadAhead(int index)
{
    const CString path(m_pFrame->m_Pictures[index]);
    CPicture& picture = m_pFrame->m_PreViewPicture;
    if (picture.IsCached(path) || path == m_strReadAhead[0] || path == m_strReadAhead[1])
        return false;
    m_strReadAhead[1] = m_strReadAhead[0];
    m_strReadAhead[0] = path;
    picture.Preload(path);
    return true;
}
