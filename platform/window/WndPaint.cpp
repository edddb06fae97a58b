// Drawing into windows, and the first paint of windows that were shown or resized.
#include "platform/window/WndDC.h"

#include "platform/window/Borders.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowState.h"

namespace {
// The result is in screen coordinates and covers the borders too. The window rectangle is cut to
// the screen, then to the client area of each ancestor in turn; the first empty intersection ends
// the walk with an empty rectangle. Overlapping siblings are not subtracted.
CRect WindowClip(const CWnd* wnd)
{
    if (!wnd->IsWindowVisible())
        return CRect();
    CRect clip;
    wnd->GetWindowRect(clip);
    if (!clip.IntersectRect(clip, CRect(0, 0, ScreenSurface().Width(), ScreenSurface().Height())))
        return CRect();
    for (const CWnd* parent = wnd->GetParent(); parent; parent = parent->GetParent())
        if (!clip.IntersectRect(clip, parent->ClientRectOnScreen()))
            return CRect();
    return clip;
}

CPoint WindowOrigin(const CWnd* wnd)
{
    CRect r;
    wnd->GetWindowRect(r);
    return r.TopLeft();
}
}

struct WindowPainting {
    // The whole subtree is marked because a parent's painting can cover its children. Hidden
    // windows are marked as well and keep the mark until FirstPending can reach them.
    static void Mark(CWnd* wnd)
    {
        wnd->m_bNeedsPaint = true;
        for (CWnd* child : wnd->m_children)
            Mark(child);
    }

    // Pre-order, so that a parent paints before the children drawn over it.
    static CWnd* FirstPending(CWnd* wnd)
    {
        // A hidden window shuts off its descendants too, whatever their own style and marks say.
        if (!(wnd->m_dwStyle & WS_VISIBLE))
            return nullptr;
        if (wnd->m_bNeedsPaint)
            return wnd;
        for (CWnd* child : wnd->m_children)
            if (CWnd* found = FirstPending(child))
                return found;
        return nullptr;
    }

    static void Paint(CWnd* wnd)
    {
        // Cleared before the messages go out, so that an Invalidate made inside a paint handler
        // sets the mark again and is not lost.
        wnd->m_bNeedsPaint = false;
        const HWND handle = wnd->m_hWnd;
        if (BordersOf(wnd->m_dwStyle, wnd->m_dwExStyle).left > 0 || BordersOf(wnd->m_dwStyle, wnd->m_dwExStyle).top > 0)
            wnd->SendMessage(WM_NCPAINT, 1, 0);
        // The WM_NCPAINT handler may destroy the window, so the handle copied beforehand is looked
        // up before wnd is used again.
        if (CWnd::FromHandle(handle))
            wnd->SendMessage(WM_PAINT);
    }
};

namespace WindowSystem {
void MarkForPaint(CWnd* wnd) { WindowPainting::Mark(wnd); }

bool DeliverOnePaint()
{
    for (CWnd* top : TheWindowState().topLevel)
        if (CWnd* pending = WindowPainting::FirstPending(top)) {
            WindowPainting::Paint(pending);
            // One window is painted per call and the loop is left at once: the handlers may create
            // or destroy windows, which changes the list being walked.
            return true;
        }
    return false;
}
}

void CWnd::UpdateWindow()
{
    // Handle and visibility are tested again after each paint, since a handler can hide or destroy
    // the window. The search also restarts from here, so no position in the tree is kept across
    // messages.
    while (m_hWnd && IsWindowVisible()) {
        CWnd* pending = WindowPainting::FirstPending(this);
        if (!pending)
            break;
        WindowPainting::Paint(pending);
    }
}

void CWnd::Invalidate(BOOL) { WindowSystem::MarkForPaint(this); }

// The caller owns the new context until it passes it to ReleaseDC. Origin and clip are worked out
// once, at construction.
CDC* CWnd::GetDC() { return new CClientDC(this); }

int CWnd::ReleaseDC(CDC* pDC)
{
    delete pDC;  // NOLINT(cppcoreguidelines-owning-memory): made by GetDC, as its callers expect
    return 1;
}

void CWnd::DrawBorders()
{
    const BorderSizes borders = BordersOf(m_dwStyle, m_dwExStyle);
    if (borders.left == 0 && borders.top == 0)
        return;
    CWindowDC dc(this);
    CRect r;
    GetWindowRect(r);
    const int width = r.Width();
    const int height = r.Height();
    const COLORREF frame = (m_dwStyle & (WS_THICKFRAME | WS_DLGFRAME)) ? GetSysColor(COLOR_BTNFACE)
                                                                       : GetSysColor(COLOR_WINDOWFRAME);
    dc.FillSolidRect(0, 0, width, borders.top, frame);
    dc.FillSolidRect(0, height - borders.bottom, width, borders.bottom, frame);
    dc.FillSolidRect(0, 0, borders.left, height, frame);
    dc.FillSolidRect(width - borders.right, 0, borders.right, height, frame);
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, hence the comparison with the
    // full mask. The strip must follow the frame fills, as it overlaps the top one: with a left
    // border of 4 and a top border of 23 it starts at (4, 4) and is 19 high.
    if ((m_dwStyle & WS_CAPTION) == WS_CAPTION) {
        const int edge = borders.left;
        dc.FillSolidRect(edge, edge, width - 2 * edge, borders.top - edge, GetSysColor(COLOR_ACTIVECAPTION));
    }
}

CClientDC::CClientDC(CWnd* pWnd)
    : CDC(&ScreenUnderPopups(), pWnd->ClientRectOnScreen().TopLeft(), pWnd->VisibleClientRect())
{}

CWindowDC::CWindowDC(CWnd* pWnd) : CDC(&ScreenUnderPopups(), WindowOrigin(pWnd), WindowClip(pWnd)) {}

CPaintDC::CPaintDC(CWnd* pWnd) : CClientDC(pWnd), m_ps{}
{
    CRect client;
    pWnd->GetClientRect(client);
    m_ps.rcPaint = client;
    m_ps.fErase = TRUE;
}

COLORREF GetSysColor(int nIndex)
{
    switch (nIndex) {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_BTNFACE:
    case COLOR_SCROLLBAR:
        return RGB(192, 192, 192);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    case COLOR_3DLIGHT:
        return RGB(223, 223, 223);
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT:
        return RGB(0, 0, 128);
    case COLOR_BACKGROUND:
        return RGB(0, 128, 128);
    case COLOR_INFOBK:
        return RGB(255, 255, 225);
    // Indexes without a case come out black, COLOR_WINDOWTEXT and COLOR_WINDOWFRAME among them.
    default:
        return RGB(0, 0, 0);
    }
}
