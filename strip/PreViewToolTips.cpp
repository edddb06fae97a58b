// Tooltips: resting the pointer over a cell shows the file name of its picture.
#include "strip/PreView.h"

#include "frame/MainFrame.h"
#include "platform/gdi/Font.h"

#include <algorithm>
#include <cstring>

namespace {
// Room in the notification's buffer, the terminating zero left out.
constexpr int kToolTextLength = 79;

// The length of at most kToolTextLength bytes of text that ends on a whole character.
int CutToolText(const char* text, int length)
{
    int cut = std::min(length, kToolTextLength);
    // A cut at 79 may land inside a UTF-8 character. While the first byte left out is a
    // continuation byte (10xxxxxx), the cut moves back to that character's lead byte. With a
    // three-byte character at bytes 78 to 80, text[79] continues it and text[78] starts it, so 78
    // bytes are kept.
    if (cut < length)
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    return cut;
}
}

void CPreView::PreSubclassWindow()
{
    CView::PreSubclassWindow();
    EnableToolTips();
}

INT_PTR CPreView::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    pTI->hwnd = m_hWnd;
    // The text is not supplied here; the tooltip asks for it with a TTN_NEEDTEXT notification,
    // which OnNotify passes to OnToolTipText.
    pTI->lpszText = LPSTR_TEXTCALLBACK;
    const int cell = CellAt(point.x);
    if (cell >= 0 && cell < m_nVisibleCells && m_pFrame->m_nCount > 0) {
        // The id is the list index plus one, because OnToolTipText takes 0 for no picture. It
        // names the picture and not the cell, so a cell gives another id once the strip has
        // scrolled.
        pTI->uId = static_cast<UINT_PTR>(PictureOfCell(cell)) + 1;
        const int left = CellLeft(cell);
        pTI->rect = CRect(left, kFilmEdge, left + m_nCellWidth, m_nCellHeight + kFilmEdge);
        return static_cast<INT_PTR>(pTI->uId);
    }
    pTI->uId = 0;
    return 0;
}

BOOL CPreView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && (header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW) && OnToolTipText(header, pResult))
        return TRUE;
    return CView::OnNotify(wParam, lParam, pResult);
}

BOOL CPreView::OnToolTipText(NMHDR* pNMHDR, LRESULT* pResult)
{
    const UINT_PTR id = pNMHDR->idFrom;
    if (id == 0)
        return FALSE;
    CString name;
    const UINT_PTR index = id - 1;
    // The list may have become shorter since the hit test; an index past its end leaves the name
    // empty.
    if (index < static_cast<UINT_PTR>(std::max(m_pFrame->m_nCount, 0))) {
        const CString& path = m_pFrame->m_Pictures[static_cast<int>(index)];
        // Without a slash ReverseFind gives -1 and the whole path is kept; "/a/b.jpg" gives 2, and
        // Mid(3) leaves "b.jpg".
        name = path.Mid(path.ReverseFind('/') + 1);
    }
    const int length = CutToolText(name, name.GetLength());
    if (pNMHDR->code == TTN_NEEDTEXTA) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
        std::memcpy(info->szText, name.GetString(), static_cast<size_t>(length));
        info->szText[length] = '\0';
    } else {
        // File names are UTF-8; each character becomes one wide character.
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
        const auto* text = reinterpret_cast<const unsigned char*>(name.GetString());
        const unsigned char* end = text + name.GetLength();
        int written = 0;
        // The limit counts characters here and not bytes, so the length cut above is not used.
        while (text < end && written < kToolTextLength)
            info->szText[written++] = static_cast<wchar_t>(NextCharacter(text, end));
        info->szText[written] = L'\0';
    }
    *pResult = 0;
    return TRUE;
}
