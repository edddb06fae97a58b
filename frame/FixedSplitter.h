// A splitter whose bars cannot be grabbed: the panes keep the sizes the frame gives them.
#pragma once

#include "platform/afx/SplitterWnd.h"

class CFixedSplitter : public CSplitterWnd {
public:
    // Every part is drawn as a plain bar, without sunken edges.
    void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
};
