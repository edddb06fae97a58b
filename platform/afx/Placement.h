// Moving panes and bars within their parent.
#pragma once

#include "platform/window/Wnd.h"

// Moves and sizes a child to rect (its parent's client coordinates) only when its place
// changes, so that an unchanged pane is not painted again.
void MoveChildTo(CWnd* child, const CRect& rect);
