// A tree view in a splitter pane of a plain window on a 1024 x 768 headless screen, with
// the four tree styles, a two-image list, and a record of the notifications it got back.
#pragma once

#include "platform/afx/SplitterWnd.h"
#include "platform/afx/TreeView.h"
#include "platform/backend/Headless.h"
#include "platform/gdi/Surface.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct Notice {
    UINT code;
    UINT action = 0;
    HTREEITEM oldItem = nullptr;
    HTREEITEM newItem = nullptr;
    UINT newState = 0;
    LPARAM newData = 0;
};

class CRecordingTreeView : public CTreeView {
public:
    std::vector<Notice> notices;
    bool refuseExpanding = false;
    // Runs for each TVN_ notification, before the answer is given.
    std::function<void(UINT code, const NMTREEVIEWA&)> onNotify;
    // Answers TVN_GETDISPINFO, whose notice names the item asked for; unanswered without it.
    std::function<void(NMTVDISPINFOA&)> onDispInfo;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class TreeTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 200;  // 11 whole rows
    static constexpr COLORREF kIconColour = RGB(200, 0, 0);
    static constexpr COLORREF kOpenIconColour = RGB(0, 160, 0);

    void SetUp() override;
    void TearDown() override;

    HeadlessBackend& Screen() { return *m_screen; }
    CRecordingTreeView& View() { return *m_view; }
    CTreeCtrl& Tree() { return m_view->GetTreeCtrl(); }

    // children -2: no count given.
    HTREEITEM Add(const char* text, HTREEITEM parent = TVI_ROOT, int children = -2, LPARAM data = 0);
    // Screen points of an item's parts.
    CPoint LabelPoint(HTREEITEM item);
    CPoint ButtonPoint(HTREEITEM item);
    CPoint OnScreen(CPoint client) const;
    void Click(CPoint screen);
    std::vector<UINT> Codes() const;
    int TopRow();  // the row index of the first item in view
    COLORREF PixelAt(CPoint client) const;
    // The tree's pixels, and the same after a full repaint: moved pixels must match drawn ones.
    Surface Pixels() const;
    Surface Repainted();

    CWnd m_parent;
    CSplitterWnd m_splitter;
    CRecordingTreeView* m_view = nullptr;
    HIMAGELIST m_images = nullptr;

private:
    HeadlessBackend* m_screen = nullptr;
};
