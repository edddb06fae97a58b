// The control's messages: its default processing, the behaviour of the window class.
#include "platform/afx/TreeCtrlState.h"

#include <utility>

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
        ++tree.viewChanges;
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
    case WM_HSCROLL:
        tree.OnScrollMessage(message == WM_VSCROLL, LOWORD(wParam), HIWORD(wParam));
        return 0;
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
        if (!item || !tree.EnsureShown(item))
            return FALSE;
        tree.MakeRowVisible(item);
        return TRUE;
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
        tree.Sort(parent, sort);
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
