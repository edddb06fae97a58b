// The folder tree on the left of the window.
#pragma once

#include "platform/afx/View.h"

class CMainFrame;

class CSelectionView : public CView {
public:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // The keys that step through the pictures also in the tree.
    static BOOL IsDivertedKey(UINT nChar);

    CMainFrame* m_pFrame = nullptr;

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
};
