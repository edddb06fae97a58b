// The folder tree on the left of the window: a tree of the shell's folders from which the
// user picks the folder whose pictures are shown, with its sub-folders when Ctrl is held.
#pragma once

#include "platform/afx/TreeView.h"
#include "tree/NamespaceTree.h"

#include <memory>

class CMainFrame;

class CSelectionView : public CTreeView {
public:
    void OnInitialUpdate() override;

    // The keys that step through the pictures also in the tree.
    static BOOL IsDivertedKey(UINT nChar);

    std::unique_ptr<CNamespaceTree> m_pNamespace;
    CMainFrame* m_pFrame = nullptr;
    BYTE m_bCtrlClick = FALSE;
    // Set by the picture view while it drags a picture over the tree.
    UINT m_nScrollTimer = 0;
    UINT m_nHoverTimer = 0;
    BYTE m_bDragging = FALSE;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    // The drag's hover and scroll timers (tree/SelectionViewTimers.cpp).
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
};
