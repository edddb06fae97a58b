/*
 * Reads the child's screen rectangle, converts it to the parent's client coordinates and calls
 * SetWindowPos just when an edge differs.
 */
#include "platform/afx/Placement.h"

void MoveChildTo(CWnd* child, const CRect& rect)
{
    CRect now;
    child->GetWindowRect(now);
    child->GetParent()->ScreenToClient(now);
    if (now.left == rect.left && now.top == rect.top && now.right == rect.right && now.bottom == rect.bottom)
        return;
    child->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}
