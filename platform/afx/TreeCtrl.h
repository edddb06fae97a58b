// CTreeCtrl: the tree control (window class "SysTreeView32"). Its behaviour is the default
// processing of its window (DefWindowProc), so that a class derived from it, or a CTreeView,
// overrides a handler and calls Default() to get the control's own handling. It tells its
// parent what happens through WM_NOTIFY (TVN_ITEMEXPANDING, TVN_SELCHANGING, TVN_SELCHANGED,
// TVN_ITEMEXPANDED, NM_CLICK, NM_DBLCLK), which the framework offers to the control's own
// window first.
//
// A children count given as I_CHILDRENCALLBACK is asked of the parent with TVN_GETDISPINFO
// whenever the control needs it: to draw the row's button, to expand, for TVIF_CHILDREN and
// for the items of its notifications. An answer with TVIF_DI_SETITEM is kept.
//
// Rows are one height: a 16 x 16 icon of the image list and a small margin. Only the rows in
// view are drawn; scrolling moves the pixels and draws the rows that come into view. The
// scroll bars are drawn by the control inside its client area, at the right and bottom.
//
// Item handles are never reused while the control lives. Deleting an item (with its
// descendants), the whole tree or the window runs the release hook on each item's data value.
#pragma once

#include "platform/afx/CommCtrl.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Wnd.h"

#include <cstdint>
#include <functional>
#include <memory>

class CTreeCtrl : public virtual CWnd {
public:
    CTreeCtrl();
    ~CTreeCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Runs for the data value of every item that leaves the tree, children before parents.
    void SetItemDataRelease(std::function<void(DWORD_PTR)> release);

    HTREEITEM InsertItem(LPTVINSERTSTRUCTA lpInsertStruct);
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();

    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL Select(HTREEITEM hItem, UINT nCode);
    BOOL SelectItem(HTREEITEM hItem);
    BOOL EnsureVisible(HTREEITEM hItem);
    BOOL SortChildren(HTREEITEM hItem);
    BOOL SortChildrenCB(LPTVSORTCB pSort);

    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetSelectedItem() const;

    BOOL GetItem(TVITEMA* pItem) const;
    BOOL SetItem(TVITEMA* pItem);
    CString GetItemText(HTREEITEM hItem) const;
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    // The children count the item was given (or its parent gives), else whether it has children.
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    // Client coordinates; FALSE when a collapsed ancestor hides the item.
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;

    UINT GetCount() const;
    UINT GetIndent() const;

    // The point in client coordinates; flags TVHT_*.
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;

    // The list is not the control's: it is never destroyed here.
    HIMAGELIST SetImageList(HIMAGELIST hImageList, int nImageListType);
    HIMAGELIST GetImageList(int nImageListType) const;

    // Row height and indent, in pixels.
    static constexpr int kRowHeight = 18;
    static constexpr int kIndent = 19;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Tree;
    std::unique_ptr<Tree> m_tree;
};
