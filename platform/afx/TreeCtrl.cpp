// The methods of CTreeCtrl send the control's messages, so that they reach a CTreeView's
// window the same way; the messages are handled in the default processing.
#include "platform/afx/TreeCtrlState.h"

#include "platform/window/MessageLoop.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {
LPARAM Param(const void* p) { return reinterpret_cast<LPARAM>(p); }
}

CTreeCtrl::CTreeCtrl() : m_tree(std::make_unique<Tree>(this)) {}

CTreeCtrl::~CTreeCtrl()
{
    if (m_hWnd)
        DestroyWindow();
    m_tree->Delete(&m_tree->root);
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_TREEVIEWA, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CTreeCtrl::SetItemDataRelease(std::function<void(DWORD_PTR)> release) { m_tree->release = std::move(release); }

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCTA lpInsertStruct)
{
    return reinterpret_cast<HTREEITEM>(::SendMessage(m_hWnd, TVM_INSERTITEMA, 0, Param(lpInsertStruct)));
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = nMask;
    insert.item.pszText = const_cast<LPSTR>(lpszItem);
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nSelectedImage;
    insert.item.state = nState;
    insert.item.stateMask = nStateMask;
    insert.item.lParam = lParam;
    return InsertItem(&insert);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_SELECTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_SORTCHILDRENCB, 0, Param(pSort)));
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    return reinterpret_cast<HTREEITEM>(::SendMessage(m_hWnd, TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }

BOOL CTreeCtrl::GetItem(TVITEMA* pItem) const
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_GETITEMA, 0, Param(pItem)));
}

BOOL CTreeCtrl::SetItem(TVITEMA* pItem) { return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_SETITEMA, 0, Param(pItem))); }

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // Labels are display names: a buffer of their size holds any of them.
    char text[1024] = "";
    TVITEMA item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = hItem;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    return GetItem(&item) ? CString(text) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    TVITEMA item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = hItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    return SetItem(&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEMA item{};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = hItem;
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEMA item{};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = hItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&item);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TVITEMA item{};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = hItem;
    item.stateMask = nStateMask;
    return GetItem(&item) ? item.state & nStateMask : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    TVITEMA item{};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = hItem;
    item.state = nState;
    item.stateMask = nStateMask;
    return SetItem(&item);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    item.hItem = hItem;
    if (!GetItem(&item))
        return FALSE;
    nImage = item.iImage;
    nSelectedImage = item.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    item.hItem = hItem;
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    return SetItem(&item);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEMA item{};
    item.mask = TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = hItem;
    return GetItem(&item) && item.cChildren != 0;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    if (!lpRect)
        return FALSE;
    // The message finds the item in the rectangle it is to fill.
    *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
    return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), Param(lpRect)));
}

UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(::SendMessage(m_hWnd, TVM_GETCOUNT, 0, 0)); }
UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(::SendMessage(m_hWnd, TVM_GETVISIBLECOUNT, 0, 0)); }
UINT CTreeCtrl::GetIndent() const { return static_cast<UINT>(::SendMessage(m_hWnd, TVM_GETINDENT, 0, 0)); }

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info{pt, 0, nullptr};
    const HTREEITEM hit = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return hit;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const
{
    return reinterpret_cast<HTREEITEM>(::SendMessage(m_hWnd, TVM_HITTEST, 0, Param(pHitTestInfo)));
}

HIMAGELIST CTreeCtrl::SetImageList(HIMAGELIST hImageList, int nImageListType)
{
    return reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                                                      Param(hImageList)));
}

HIMAGELIST CTreeCtrl::GetImageList(int nImageListType) const
{
    return reinterpret_cast<HIMAGELIST>(
        ::SendMessage(m_hWnd, TVM_GETIMAGELIST, static_cast<WPARAM>(nImageListType), 0));
}

LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    Tree& tree = *m_tree;
    switch (message) {
    case WM_CREATE:
        // The control's styles are those of the creation, as a derived class's OnCreate left them.
        if (const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam))
            ModifyStyle(0, static_cast<DWORD>(cs->style) & 0xFFFF);
        return 0;
    case WM_DESTROY:
        tree.EndTracking();
        tree.Delete(&tree.root);
        return 0;
    case WM_PAINT:
        tree.PaintAll();
        return 0;
    case WM_SIZE:
        tree.topItem = nullptr;
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        tree.prefix.clear();
        tree.PaintItem(tree.caret);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        tree.OnButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_LBUTTONUP:
        tree.OnButtonUp();
        return 0;
    case WM_MOUSEMOVE:
        tree.OnMouseMove(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != m_hWnd)
            tree.EndTracking();
        return 0;
    case WM_TIMER:
        if (wParam == Tree::kRepeatTimer) {
            tree.OnRepeat();
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_KEYDOWN:
        tree.OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        tree.OnChar(static_cast<char>(wParam & 0xFF));
        return 0;
    case WM_MOUSEWHEEL: {
        tree.wheelRest += GET_WHEEL_DELTA_WPARAM(wParam);
        const int notches = tree.wheelRest / WHEEL_DELTA;
        tree.wheelRest -= notches * WHEEL_DELTA;
        tree.ScrollRows(-3 * notches);
        return TRUE;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
        tree.Layout();
        const bool vertical = message == WM_VSCROLL;
        const int position = vertical ? tree.top : tree.left;
        const int line = vertical ? 1 : 8;
        const int page = vertical ? std::max(1, tree.contentHeight / kRowHeight) : std::max(1, tree.contentWidth);
        int target = position;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            target -= line;
            break;
        case SB_LINEDOWN:
            target += line;
            break;
        case SB_PAGEUP:
            target -= page;
            break;
        case SB_PAGEDOWN:
            target += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            target = HIWORD(wParam);
            break;
        case SB_TOP:
            target = 0;
            break;
        case SB_BOTTOM:
            target = INT32_MAX / 2;
            break;
        default:
            break;
        }
        tree.ScrollTo(vertical ? target : tree.top, vertical ? tree.left : target);
        return 0;
    }
    case TVM_INSERTITEMA:
        return lParam ? reinterpret_cast<LRESULT>(tree.Insert(*reinterpret_cast<const TVINSERTSTRUCTA*>(lParam))) : 0;
    case TVM_DELETEITEM: {
        Tree::Item* item = tree.Find(reinterpret_cast<HTREEITEM>(lParam));
        if (!item)
            return FALSE;
        tree.Delete(item);
        return TRUE;
    }
    case TVM_EXPAND: {
        Tree::Item* item = tree.FindItem(reinterpret_cast<HTREEITEM>(lParam));
        return item && tree.Expand(item, static_cast<UINT>(wParam), false);
    }
    case TVM_SELECTITEM: {
        const auto handle = reinterpret_cast<HTREEITEM>(lParam);
        Tree::Item* item = tree.FindItem(handle);
        if (wParam == TVGN_FIRSTVISIBLE) {
            if (!item || !tree.EnsureShown(item))
                return FALSE;
            tree.ScrollTo(tree.RowOf(item), tree.left);
            return TRUE;
        }
        if (wParam != TVGN_CARET || (handle && !item))
            return FALSE;
        return tree.SelectCaret(item, TVC_UNKNOWN);
    }
    case TVM_ENSUREVISIBLE: {
        Tree::Item* item = tree.FindItem(reinterpret_cast<HTREEITEM>(lParam));
        return item && tree.EnsureShown(item) && tree.MakeRowVisible(item);
    }
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(tree.NextItem(reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam)));
    case TVM_GETITEMA:
        return lParam && tree.GetItem(*reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMA:
        return lParam && tree.SetItem(*reinterpret_cast<const TVITEMA*>(lParam));
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
        const auto* sort = message == TVM_SORTCHILDRENCB ? reinterpret_cast<const TVSORTCB*>(lParam) : nullptr;
        Tree::Item* parent = tree.Find(sort ? sort->hParent : reinterpret_cast<HTREEITEM>(lParam));
        if (!parent || (message == TVM_SORTCHILDRENCB && (!sort || !sort->lpfnCompare)))
            return FALSE;
        if (sort)
            tree.Sort(parent, [sort](const Tree::Item* a, const Tree::Item* b) {
                return sort->lpfnCompare(a->data, b->data, sort->lParam) < 0;
            });
        else
            tree.Sort(parent, [](const Tree::Item* a, const Tree::Item* b) {
                return strcasecmp(a->text.c_str(), b->text.c_str()) < 0;
            });
        return TRUE;
    }
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info)
            return 0;
        Tree::Item* hit = nullptr;
        info->flags = tree.HitTest(info->pt, &hit);
        info->hItem = hit ? hit->handle : nullptr;
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        Tree::Item* item = rect ? tree.FindItem(*reinterpret_cast<HTREEITEM*>(rect)) : nullptr;
        if (!item || !tree.IsShown(item))
            return FALSE;
        tree.Layout();
        const int depth = tree.Depth(item);
        const int y = (tree.RowOf(item) - tree.top) * kRowHeight;
        if (wParam)
            *rect = CRect(tree.LabelLeft(depth) - tree.left, y,
                          tree.LabelLeft(depth) + tree.LabelWidth(item) - tree.left, y + kRowHeight);
        else
            *rect = CRect(0, y, tree.contentWidth, y + kRowHeight);
        return TRUE;
    }
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(tree.items.size());
    case TVM_GETVISIBLECOUNT:
        tree.Layout();
        return tree.contentHeight / kRowHeight;
    case TVM_GETINDENT:
        return kIndent;
    case TVM_SETIMAGELIST: {
        if (wParam != static_cast<WPARAM>(TVSIL_NORMAL))
            return 0;
        const HIMAGELIST old = std::exchange(tree.imageList, reinterpret_cast<HIMAGELIST>(lParam));
        tree.StructureChanged();
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
        return wParam == static_cast<WPARAM>(TVSIL_NORMAL) ? reinterpret_cast<LRESULT>(tree.imageList) : 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
