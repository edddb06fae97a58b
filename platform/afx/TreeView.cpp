/*
 * Leaves painting to the control's own processing, so OnDraw draws nothing.
 */
#include "platform/afx/TreeView.h"

void CTreeView::OnDraw(CDC*) {}

void CTreeView::OnPaint() { Default(); }
