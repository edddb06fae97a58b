// Creation, destruction and the window tree.
#include "platform/window/Wnd.h"

#include "platform/window/Borders.h"
#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowState.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // The derived parts are already gone here, so the virtual calls made during this destruction
    // reach CWnd's own versions, not the overrides.
    if (m_hWnd)
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    const auto& handles = TheWindowState().handles;
    const auto found = handles.find(hWnd);
    return found == handles.end() ? nullptr : found->second;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is always added, so this form fails without a living parent.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Turns the right and bottom edges into width and height, and carries the ID in the menu
    // argument, from which the main CreateEx takes it back for a child.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    SpanBetween(rect.left, rect.right), SpanBetween(rect.top, rect.bottom),
                    pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    WindowSystem::EnsureStarted();
    // An object stands for one window at a time; a second creation is refused and leaves the first
    // untouched.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hMenu = nIDorHMenu;
    cs.hwndParent = hWndParent;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    // An override may change any field or refuse the window. The code below therefore reads cs and
    // no longer the arguments.
    if (!PreCreateWindow(cs))
        return FALSE;

    CWnd* parent = FromHandle(cs.hwndParent);
    const DWORD style = static_cast<DWORD>(cs.style);
    if ((style & WS_CHILD) && !parent)
        return FALSE;
    // Windows without a place of their own take three quarters of the screen at its corner.
    if (cs.x == CW_USEDEFAULT) {
        cs.x = 0;
        cs.y = 0;
    }
    if (cs.cx == CW_USEDEFAULT) {
        // On a 1024 x 768 screen this gives 768 x 576.
        cs.cx = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
        cs.cy = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    }

    WindowState& state = TheWindowState();
    static std::uintptr_t lastHandle = 0;
    // Counted up before use, so the first handle is 1 and never null. The counter is not part of
    // WindowState, so it runs on through a restart and old handles stay unknown.
    m_hWnd = reinterpret_cast<HWND>(++lastHandle);
    state.live.insert(this);
    state.handles[m_hWnd] = this;
    // The window counts as hidden until ShowWindow at the end, so its creation handlers run before
    // it appears.
    m_dwStyle = style & ~WS_VISIBLE;
    m_dwExStyle = cs.dwExStyle;
    m_nID = (style & WS_CHILD) ? static_cast<UINT>(reinterpret_cast<std::uintptr_t>(cs.hMenu)) : 0;
    m_strText = cs.lpszName;
    const int left = std::clamp(cs.x, -kFarthestPlacement, kFarthestPlacement);
    const int top = std::clamp(cs.y, -kFarthestPlacement, kFarthestPlacement);
    // A negative size becomes 0, and the limits on place and size keep the sums for the right and
    // bottom edges bounded.
    m_rect = CRect(left, top, left + std::clamp(cs.cx, 0, kFarthestPlacement),
                   top + std::clamp(cs.cy, 0, kFarthestPlacement));
    // Only a child is tied to its parent; any other window joins the top-level list, even if a
    // parent was given.
    m_pParent = (style & WS_CHILD) ? parent : nullptr;
    if (m_pParent)
        m_pParent->m_children.push_back(this);
    else
        state.topLevel.push_back(this);
    PreSubclassWindow();

    // The window is already registered and in the tree, so handlers can find it by handle. If
    // WM_NCCREATE answers 0, WM_CREATE is not sent at all.
    if (!SendMessage(WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // The handler may have destroyed the window itself before it reported failure.
        if (m_hWnd)
            DestroyWindow();
        return FALSE;
    }
    // A handler can also destroy the window and still report success; the creation has failed then
    // too.
    if (!m_hWnd)
        return FALSE;
    CRect client;
    GetClientRect(client);
    m_sizeReported = client.Size();
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    SendMessage(WM_MOVE, 0, MAKELPARAM(m_rect.left, m_rect.top));
    if (m_hWnd && (style & WS_VISIBLE))
        ShowWindow(SW_SHOWNA);
    return m_hWnd != nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

void CWnd::PreSubclassWindow() {}

BOOL CWnd::DestroyWindow()
{
    // Also the answer for a window already destroyed, so a second call does no harm and sends no
    // messages.
    if (!m_hWnd)
        return FALSE;
    WindowState& state = TheWindowState();
    if (state.capture == this)
        ReleaseCapture();
    SendMessage(WM_DESTROY);
    // Children first: each is gone before its parent's last message.
    while (!m_children.empty()) {
        CWnd* child = m_children.front();
        // A child that is destroyed takes itself out of m_children. One without a handle returns
        // FALSE and is removed here, or the loop would never end.
        if (!child->DestroyWindow())
            m_children.erase(m_children.begin());
    }
    // Timers and input state go before the last message, while m_hWnd still identifies them.
    WindowSystem::KillTimersOf(m_hWnd);
    WindowSystem::ForgetWindow(this);
    SendMessage(WM_NCDESTROY);
    if (m_pParent) {
        auto& siblings = m_pParent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_pParent = nullptr;
    } else {
        state.topLevel.erase(std::remove(state.topLevel.begin(), state.topLevel.end(), this), state.topLevel.end());
    }
    state.live.erase(this);
    state.handles.erase(m_hWnd);
    m_hWnd = nullptr;
    m_bNeedsPaint = false;
    // Comes last because an override may delete the object; no member may be touched after it.
    PostNcDestroy();
    return TRUE;
}

void CWnd::PostNcDestroy() {}

CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* wnd = this;
    while (wnd->m_pParent)
        wnd = wnd->m_pParent;
    return const_cast<CWnd*>(wnd);
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    // Searches direct children only, in order of creation; with equal IDs the oldest wins.
    for (CWnd* child : m_children)
        if (child->GetDlgCtrlID() == nID)
            return child;
    return nullptr;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    // Starts at the parent, so a window is not its own child, and null gives FALSE.
    for (const CWnd* wnd = pWnd ? pWnd->m_pParent : nullptr; wnd; wnd = wnd->m_pParent)
        if (wnd == this)
            return TRUE;
    return FALSE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    // A handler may create or destroy windows: walk a copy and skip the ones gone.
    const std::vector<CWnd*> children = m_children;
    for (CWnd* child : children) {
        if (!TheWindowState().live.count(child))
            continue;
        child->SendMessage(message, wParam, lParam);
        // Checked again, since the child may have been destroyed by the message just sent.
        if (bDeep && TheWindowState().live.count(child))
            child->SendMessageToDescendants(message, wParam, lParam, bDeep);
    }
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (!m_hWnd)
        return FALSE;
    // Adding comes after removing, so a bit named in both ends up set.
    const DWORD style = (m_dwStyle & ~dwRemove) | dwAdd;
    if (style == m_dwStyle)
        return FALSE;
    // Visibility changes through ShowWindow only.
    m_dwStyle = (style & ~WS_VISIBLE) | (m_dwStyle & WS_VISIBLE);
    // The flags come on top of ones that keep place, size, order and activation; with 0 the new
    // style is only stored.
    if (nFlags)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    m_strText = lpszString;
    // The main window has no caption of its own: the display's window bears its text.
    if (this == MainWindow())
        TheBackend().SetTitle(m_strText);
}
