#include "frame/FixedSplitter.h"

void CFixedSplitter::OnDrawSplitter(CDC* pDC, ESplitType, const CRect& rect)
{
    CSplitterWnd::OnDrawSplitter(pDC, splitBar, rect);
}

void CFixedSplitter::OnLButtonDown(UINT, CPoint) {}

void CFixedSplitter::OnMouseMove(UINT, CPoint) {}

// No default handling, so the pointer never becomes the sizing cursor.
BOOL CFixedSplitter::OnSetCursor(CWnd*, UINT, UINT) { return FALSE; }
