// Placement, geometry and visibility of windows.
#include "platform/window/Borders.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowState.h"

#include <algorithm>

namespace {
// The screen position of a window's parent's client origin (the screen's for a top-level one).
CPoint OriginOf(const CWnd* parent) { return parent ? parent->ClientRectOnScreen().TopLeft() : CPoint(0, 0); }

// Field by field: the geometry classes' own comparisons are ambiguous between two of them.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Only a top-level window with a sizing border is asked for its limits; SetWindowPos gives other
// windows the clamped size as it stands.
bool HasSizeLimits(const CWnd* wnd) { return !wnd->GetParent() && (wnd->GetStyle() & WS_THICKFRAME); }
}

// Works by recursion: OriginOf asks the parent for ClientRectOnScreen, which calls this method on
// the parent, up to the top-level window. With a top-level window at (100, 50) whose borders are 4
// at the left and 23 at the top, a child at (10, 10) lands at (114, 83).
void CWnd::GetWindowRect(LPRECT lpRect) const
{
    CRect r = m_rect;
    r.OffsetRect(OriginOf(m_pParent));
    *lpRect = r;
}

CRect CWnd::ClientRectOnScreen() const
{
    CRect r;
    GetWindowRect(r);
    const BorderSizes borders = BordersOf(m_dwStyle, m_dwExStyle);
    r.left += borders.left;
    r.top += borders.top;
    // A window smaller than its borders gets an empty client area, never a negative one: at width
    // 6 with borders of 4 on each side, left becomes 4 and right is raised from 2 to 4.
    r.right = std::max(r.left, r.right - borders.right);
    r.bottom = std::max(r.top, r.bottom - borders.bottom);
    return r;
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    const CRect client = ClientRectOnScreen();
    *lpRect = CRect(0, 0, client.Width(), client.Height());
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    const CPoint origin = ClientRectOnScreen().TopLeft();
    lpPoint->x += origin.x;
    lpPoint->y += origin.y;
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    const CPoint origin = ClientRectOnScreen().TopLeft();
    CRect r(*lpRect);
    r.OffsetRect(origin);
    *lpRect = r;
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    const CPoint origin = ClientRectOnScreen().TopLeft();
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    const CPoint origin = ClientRectOnScreen().TopLeft();
    CRect r(*lpRect);
    r.OffsetRect(-origin.x, -origin.y);
    *lpRect = r;
}

CRect CWnd::VisibleClientRect() const
{
    if (!m_hWnd || !IsWindowVisible())
        return CRect();
    CRect visible;
    if (!visible.IntersectRect(ClientRectOnScreen(), CRect(0, 0, ScreenSurface().Width(), ScreenSurface().Height())))
        return CRect();
    // The direct parent is not enough: a child that lies inside its parent can still be cut off by
    // a grandparent.
    for (const CWnd* parent = m_pParent; parent; parent = parent->m_pParent)
        if (!visible.IntersectRect(visible, parent->ClientRectOnScreen()))
            return CRect();
    return visible;
}

BOOL CWnd::IsWindowVisible() const
{
    // Hiding a window leaves the WS_VISIBLE bits of its children alone, so the whole chain up to
    // the top has to be tested.
    for (const CWnd* wnd = this; wnd; wnd = wnd->m_pParent)
        if (!(wnd->m_dwStyle & WS_VISIBLE))
            return FALSE;
    return m_hWnd != nullptr;
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_hWnd)
        return FALSE;
    const CRect oldRect = m_rect;
    const CRect oldOnScreen = ClientRectOnScreen();

    // Bounded before any arithmetic on the rectangle. A negative width or height becomes 0, so
    // right and bottom never fall below left and top.
    x = std::clamp(x, -kFarthestPlacement, kFarthestPlacement);
    y = std::clamp(y, -kFarthestPlacement, kFarthestPlacement);
    cx = std::clamp(cx, 0, kFarthestPlacement);
    cy = std::clamp(cy, 0, kFarthestPlacement);
    CRect rect = m_rect;
    // Shifts all four edges, so the size survives when SWP_NOSIZE is given; x and y are ignored
    // under SWP_NOMOVE.
    if (!(nFlags & SWP_NOMOVE))
        rect.OffsetRect(x - rect.left, y - rect.top);
    if (!(nFlags & SWP_NOSIZE)) {
        if (HasSizeLimits(this)) {
            // The window may refuse a size, as a sizing border's tracking limits do.
            const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
            const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
            MINMAXINFO info{};
            info.ptMaxSize = POINT{screenWidth + 2 * kSizingBorder, screenHeight + 2 * kSizingBorder};
            info.ptMaxPosition = POINT{-kSizingBorder, -kSizingBorder};
            info.ptMinTrackSize = POINT{2 * kSizingBorder, 2 * kSizingBorder};
            info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
            // The handler may overwrite the defaults filled in above. It still sees the old
            // placement, because m_rect is stored only afterwards.
            SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
            // std::clamp needs a lower bound no greater than the upper one, so the minimum wins
            // when a handler sets them crosswise: with a minimum of 300 and a maximum of 200, the
            // width becomes 300.
            cx = std::clamp(cx, static_cast<int>(info.ptMinTrackSize.x),
                            std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
            cy = std::clamp(cy, static_cast<int>(info.ptMinTrackSize.y),
                            std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
        }
        rect.right = rect.left + cx;
        rect.bottom = rect.top + cy;
    }
    m_rect = rect;

    if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter != &wndNoTopMost) {
        std::vector<CWnd*>& siblings = m_pParent ? m_pParent->m_children : TheWindowState().topLevel;
        // The window is taken out before its new place is looked up, since erasing invalidates
        // iterators into the list. Null, wndTop, wndTopMost and a window that is not a sibling all
        // leave the place at the end, the top. Moving A below C in [A, B, C] gives [B, C], then
        // [B, A, C].
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        auto place = siblings.end();
        if (pWndInsertAfter == &wndBottom)
            place = siblings.begin();
        else if (pWndInsertAfter && pWndInsertAfter != &wndTop && pWndInsertAfter != &wndTopMost) {
            // Just below the given sibling, that is before it in bottom-first order.
            auto found = std::find(siblings.begin(), siblings.end(), pWndInsertAfter);
            if (found != siblings.end())
                place = found;
        }
        siblings.insert(place, this);
    }

    CRect client;
    GetClientRect(client);
    const bool moved = m_rect.left != oldRect.left || m_rect.top != oldRect.top;
    // Compared with the last reported size and not with the old rectangle, so a client area
    // altered by a style change gets its WM_SIZE even if the rectangle stays the same.
    const bool sized = client.Width() != m_sizeReported.cx || client.Height() != m_sizeReported.cy;
    const bool frameChanged = (nFlags & SWP_FRAMECHANGED) != 0;
    const bool changed = moved || sized || frameChanged || !Same(ClientRectOnScreen(), oldOnScreen);
    if (changed && !(nFlags & SWP_NOREDRAW)) {
        // Pixels are not carried along: the window and what it uncovered are painted again.
        WindowSystem::MarkForPaint(this);
        // The parent needs painting only where the old rectangle is no longer covered. Moving from
        // (0, 0, 100, 100) to (10, 0, 110, 100) leaves (10, 0, 100, 100) covered, which differs
        // from the old one, so the parent is marked; growing in place covers all of it and spares
        // the parent.
        CRect covered;
        covered.IntersectRect(oldRect, m_rect);
        if (m_pParent && !Same(covered, oldRect))
            WindowSystem::MarkForPaint(m_pParent);
    }
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOWNA);
    else if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    if (moved)
        SendMessage(WM_MOVE, 0, MAKELPARAM(m_rect.left, m_rect.top));
    if (sized || frameChanged) {
        // Stored before the message is sent, so that a handler which calls SetWindowPos again with
        // the same size does not set off another WM_SIZE.
        m_sizeReported = client.Size();
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
    return TRUE;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    // SWP_NOZORDER matters here: without it the null sibling would raise the window to the top.
    // SWP_NOREDRAW holds back only the paint marks; WM_MOVE and WM_SIZE are still sent.
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, SpanBetween(lpRect->left, lpRect->right),
               SpanBetween(lpRect->top, lpRect->bottom), bRepaint);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_hWnd)
        return FALSE;
    const BOOL wasVisible = (m_dwStyle & WS_VISIBLE) != 0;
    const bool show = nCmdShow != SW_HIDE;
    if (show != static_cast<bool>(wasVisible)) {
        // Sent only on a real change and before the style bit flips, so the handler still finds
        // the old state.
        SendMessage(WM_SHOWWINDOW, show, 0);
        // The handler may have destroyed the window; nothing more is to be changed then.
        if (!m_hWnd)
            return wasVisible;
        if (show) {
            m_dwStyle |= WS_VISIBLE;
            WindowSystem::MarkForPaint(this);
        } else {
            m_dwStyle &= ~WS_VISIBLE;
            if (m_pParent)
                WindowSystem::MarkForPaint(m_pParent);
            WindowState& state = TheWindowState();
            // Focus must not stay in a window that no longer shows, whether it is this one or a
            // descendant. It is cleared directly, without a focus message from here.
            if (state.focus && (state.focus == this || IsChild(state.focus)))
                state.focus = nullptr;
        }
    }
    // Showing a top-level window makes it active, and the active window holds the focus.
    const bool activates = nCmdShow != SW_HIDE && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE &&
                           nCmdShow != SW_SHOWMINNOACTIVE;
    WindowState& state = TheWindowState();
    // Runs even if the window was visible already. Focus that is on a control inside this window
    // stays there instead of jumping to the frame.
    if (activates && !m_pParent && (!state.focus || state.focus->GetTopLevelParent() != this))
        SetFocus();
    return wasVisible;
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const
{
    POINT onScreen = point;
    ClientToScreen(&onScreen);
    // Children are stored bottom first, so the reverse walk meets the topmost one first. Only
    // direct children are tested, against their whole rectangles, borders included; if none is hit
    // the window itself is returned, even for a point outside it.
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child) {
        CRect r;
        (*child)->GetWindowRect(r);
        if (((*child)->m_dwStyle & WS_VISIBLE) && r.PtInRect(onScreen))
            return *child;
    }
    return const_cast<CWnd*>(this);
}

CWnd* CWnd::WindowFromPoint(POINT point)
{
    const std::vector<CWnd*>& topLevel = TheWindowState().topLevel;
    for (auto top = topLevel.rbegin(); top != topLevel.rend(); ++top) {
        CRect r;
        (*top)->GetWindowRect(r);
        // The first visible window from the top that contains the point decides the result; those
        // below it are not considered.
        if (!((*top)->m_dwStyle & WS_VISIBLE) || !r.PtInRect(point))
            continue;
        // Down through the visible children, the top of each z-order first; a child shows only
        // inside its parent's client area.
        CWnd* found = *top;
        for (;;) {
            // A point on the borders belongs to the window itself, so the descent stops before any
            // child is asked.
            if (!found->ClientRectOnScreen().PtInRect(point))
                break;
            POINT local = point;
            found->ScreenToClient(&local);
            CWnd* child = found->ChildWindowFromPoint(local);
            // ChildWindowFromPoint answers with the window itself when no child is hit, which ends
            // the descent at the innermost window.
            if (child == found)
                break;
            found = child;
        }
        // Where another program's window lies over ours, nothing of ours is under the pointer:
        // no click, drop or tooltip goes through it.
        return TheBackend().OtherWindowAt(point) ? nullptr : found;
    }
    return nullptr;
}
