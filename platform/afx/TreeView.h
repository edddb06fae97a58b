// CTreeView: a view that is a tree control. Its window is the control itself, so the
// control's notifications come back to the view (OnChildNotify) and its handlers reach the
// control's own processing through Default().
#pragma once

#include "platform/afx/TreeCtrl.h"
#include "platform/afx/View.h"

class CTreeView : public CView, public CTreeCtrl {
public:
    CTreeCtrl& GetTreeCtrl() { return *this; }
    const CTreeCtrl& GetTreeCtrl() const { return *this; }

    // The control paints itself.
    void OnDraw(CDC* pDC) override;

protected:
    void OnPaint() override;
};
