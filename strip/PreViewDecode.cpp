// The previews' decoding, after the picture view and the film have been drawn: the cells
// that wait, then the previews next to them.
#include "strip/PreView.h"

#include "frame/MainFrame.h"

// In full screen the strip's row has no height: nothing is decoded for it until it is back.
bool CPreView::IsShown() const
{
    CRect client;
    GetClientRect(&client);
    return !m_pFrame->m_bInfoShown && IsWindowVisible() && client.Height() >= m_nCellHeight + 2 * kFilmEdge &&
           m_pFrame->m_nCount > 0;
}

void CPreView::ScheduleDecodes()
{
    if (!IsShown() || m_bHoldDecodes)
        return;
    // Work for previews the user has passed is abandoned.
    for (PendingPreview& pending : m_Pending)
        if (!IsWanted(pending.index))
            pending.job->abandoned = true;
    for (int cell = 0; cell < static_cast<int>(m_CellDrawn.size()); ++cell)
        if (!m_CellDrawn[static_cast<std::size_t>(cell)])
            RequestPreview(PictureOfCell(cell));
    // Only a strip that cannot show every picture scrolls new ones in.
    if (m_nVisibleCells <= 0 || m_pFrame->m_nCount <= FitCells())
        return;
    for (const int index : {PictureOfCell(m_nVisibleCells), PictureOfCell(-1)}) {
        const bool next = index == PictureOfCell(m_nVisibleCells);
        if ((next && m_nCurCell < m_nMiddleCell) || (!next && m_nCurCell > m_nMiddleCell))
            continue;
        const CString path(m_pFrame->m_Pictures[index]);
        if (m_pFrame->m_PreViewPicture.IsCached(path) || path == m_strReadAhead[0] || path == m_strReadAhead[1])
            continue;
        m_strReadAhead[1] = m_strReadAhead[0];
        m_strReadAhead[0] = path;
        RequestPreview(index);
    }
}

int CPreView::CellOfIndex(int index) const
{
    for (int cell = 0; cell < m_nVisibleCells; ++cell)
        if (PictureOfCell(cell) == index)
            return cell;
    return -1;
}

bool CPreView::IsWanted(int index) const
{
    const int cell = CellOfIndex(index);
    if (cell >= 0)
        return !m_CellDrawn[static_cast<std::size_t>(cell)];
    return m_nVisibleCells > 0 && (index == PictureOfCell(m_nVisibleCells) || index == PictureOfCell(-1));
}

void CPreView::RequestPreview(int index)
{
    for (const PendingPreview& pending : m_Pending)
        if (pending.index == index && !pending.job->abandoned)
            return;
    const CPicture& picture = m_pFrame->m_PreViewPicture;
    auto job = std::make_shared<DecodeJob>(m_pFrame->m_Pictures[index].str(), picture.Request());
    m_Pending.push_back(PendingPreview{index, job, false});
    // The strip may be gone by the time the result comes.
    const HWND self = m_hWnd;
    TheDecodeRunner().Submit(job, DecodePriority::Preview, [self](const std::shared_ptr<DecodeJob>& finished) {
        if (CPreView* strip = dynamic_cast<CPreView*>(CWnd::FromHandle(self)))
            strip->PreviewDecoded(finished.get());
    });
}

void CPreView::PreviewDecoded(const DecodeJob* job)
{
    for (PendingPreview& pending : m_Pending)
        if (pending.job.get() == job)
            pending.done = true;
    while (!m_Pending.empty() && m_Pending.front().done) {
        const PendingPreview pending = m_Pending.front();
        m_Pending.pop_front();
        if (!pending.job->abandoned && IsShown())
            Deliver(*pending.job, pending.index);
    }
}

void CPreView::Deliver(DecodeJob& job, int index)
{
    const CString path(m_pFrame->m_Pictures[index]);
    CPicture& picture = m_pFrame->m_PreViewPicture;
    const int cell = CellOfIndex(index);
    if (cell < 0) {
        if (job.Matches() && !picture.IsCached(path))
            picture.Adopt(path, job.TakeBitmap());
        return;
    }
    if (m_CellDrawn[static_cast<std::size_t>(cell)])
        return;
    // A file deleted, moved or rewritten since is loaded again as it is now, or gets its mark;
    // with threads it is read again by them.
    if (!TheDecodeRunner().IsInline() && job.bitmap.pBits && !job.Matches() && job.current.inode != 0) {
        RequestPreview(index);
        return;
    }
    m_CellDrawn[static_cast<std::size_t>(cell)] = true;
    if (job.Matches())
        picture.Adopt(path, job.TakeBitmap());
    CDC* dc = GetDC();
    DrawPreview(dc, cell, index);
    RoundCellCorners(dc, cell);
    ReleaseDC(dc);
}

void CPreView::AbandonPreviews()
{
    for (PendingPreview& pending : m_Pending)
        pending.job->abandoned = true;
    m_Pending.clear();
}
