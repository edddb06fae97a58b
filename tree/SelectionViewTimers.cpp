// The two timers that the picture view sets on the tree while a picture is dragged: the hover
// timer opens the folder the cursor has rested on, the scroll timer scrolls the tree while the
// cursor is held near its upper or lower edge.
#include "tree/SelectionView.h"

#include "platform/window/Input.h"

namespace {
constexpr int kScrollZone = 10;
}

void CSelectionView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nHoverTimer) {
        KillTimer(m_nHoverTimer);
        m_nHoverTimer = 0;
        POINT cursor;
        GetCursorPos(&cursor);
        if (WindowFromPoint(cursor) != this)
            return;
        CPoint point = cursor;
        ScreenToClient(&point);
        // Anywhere on the item's row.
        if (HTREEITEM item = HitTest(point)) {
            SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
            SendMessage(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        }
    } else if (nIDEvent == m_nScrollTimer) {
        POINT cursor;
        GetCursorPos(&cursor);
        const CRect rc = ClientRectOnScreen();
        if (WindowFromPoint(cursor) != this)
            return;
        if (cursor.y < rc.top + kScrollZone)
            SendMessage(WM_VSCROLL, SB_LINEUP);
        else if (cursor.y > rc.bottom - kScrollZone)
            SendMessage(WM_VSCROLL, SB_LINEDOWN);
    } else {
        CTreeView::OnTimer(nIDEvent);
    }
}
