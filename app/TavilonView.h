// The template's view. It is never created: the main window makes its own panes.
#pragma once

#include "platform/afx/View.h"

class CTavilonView : public CView {
public:
    void OnDraw(CDC*) override {}
};
