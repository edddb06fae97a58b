// Message dispatch to the virtual handlers, and the default processing.
#include "platform/window/Cursor.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowState.h"
#include "platform/window/WindowSystem.h"

namespace {
// GET_X_LPARAM and GET_Y_LPARAM read each word as signed, so a point left of or above the origin
// stays negative: a low word of 0xFFFB gives x = -5, where LOWORD would give 65531.
CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

// A key message packs the repeat count into the low word of lParam and the key's state bits into
// the high word. DefWindowProc tests KF_ALTDOWN against that same high word.
UINT KeyRepeat(LPARAM lParam) { return LOWORD(static_cast<std::uintptr_t>(lParam)); }
UINT KeyFlags(LPARAM lParam) { return HIWORD(static_cast<std::uintptr_t>(lParam)); }

// Keeps the message being handled known to Default() and GetCurrentMessage().
class Handling {
public:
    // Pushes an entry instead of setting a single one, because a handler may send further messages
    // before it returns; the last entry is then the innermost message. The time is taken here, and
    // the point is left at (0, 0), so it is not the pointer's position.
    Handling(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        MSG msg{HandleOf(wnd), message, wParam, lParam, GetTickCount(), {0, 0}};
        TheWindowState().handling.push_back(msg);
    }
    // Uncovers the outer message again. It touches only the shared stack and not the window, so it
    // also works when the window object was deleted during its own message, as a self-deleting
    // window is when WM_CLOSE destroys it.
    ~Handling() { TheWindowState().handling.pop_back(); }
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;
};

// The control that sent a notification, when it is a child of the receiving window: a
// notification passed on by a splitter reaches the frame and is not offered back twice.
CWnd* SendingChild(const CWnd* parent, UINT message, WPARAM, LPARAM lParam)
{
    HWND from = nullptr;
    // A WM_NOTIFY names its sender inside the NMHDR that lParam points to, while a WM_COMMAND
    // carries the handle in lParam itself. A command from a menu has 0 there, so it finds no child
    // and goes straight to OnCommand.
    if (message == WM_NOTIFY && lParam)
        from = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    else if (message == WM_COMMAND)
        from = reinterpret_cast<HWND>(lParam);
    CWnd* child = from ? CWnd::FromHandle(from) : nullptr;
    return child && child->GetParent() == parent ? child : nullptr;
}
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// The pointer leads into the shared stack, and its entry goes when the message has been handled.
// Copy the MSG if it is needed after another message has been sent.
const MSG* CWnd::GetCurrentMessage()
{
    const auto& handling = TheWindowState().handling;
    return handling.empty() ? nullptr : &handling.back();
}

// Runs the default processing with the parameters the message arrived with, so a handler that
// alters its own arguments does not change what happens here. The entry used is the innermost one,
// whichever window received it: call this only while handling this window's own message.
LRESULT CWnd::Default()
{
    const MSG* msg = GetCurrentMessage();
    if (!msg)
        return 0;
    // DefWindowProc may send more messages, WM_CLOSE for instance, and each of them pushes onto
    // the stack that msg points into. The copy keeps the values valid whatever happens to the
    // stack.
    const MSG copy = *msg;
    return DefWindowProc(copy.message, copy.wParam, copy.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Must be a named object that lives until Dispatch has returned; otherwise the entry would be
    // popped at once and Default() would find the wrong message or none.
    Handling handling(this, message, wParam, lParam);
    return Dispatch(message, wParam, lParam);
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // What wParam holds depends on the message: the key code for key messages, the held buttons
    // and keys for mouse messages, and the kind of sizing for WM_SIZE.
    const UINT flags = static_cast<UINT>(wParam);
    if (message == WM_COMMAND || message == WM_NOTIFY)
        if (CWnd* child = SendingChild(this, message, wParam, lParam)) {
            LRESULT result = 0;
            // A child that takes its own notification ends the matter here: neither OnCommand nor
            // OnNotify of this window runs, and the child's result goes back to the sender.
            if (child->OnChildNotify(message, wParam, lParam, &result))
                return result;
        }
    switch (message) {
    case WM_COMMAND:
        return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    case WM_NOTIFY: {
        LRESULT result = 0;
        return OnNotify(wParam, lParam, &result) ? result : DefWindowProc(message, wParam, lParam);
    }
    case WM_CREATE:
        return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_NCDESTROY:
        OnNcDestroy();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SIZE:
        // A client size is not negative, so its words are read unsigned, while the position of
        // WM_MOVE below is read signed because a window may lie left of or above its origin.
        OnSize(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case WM_MOVE:
        OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_NCPAINT:
        OnNcPaint();
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return 0;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_CAPTURECHANGED:
        // The window gaining the capture comes in lParam, unlike the focus messages, which carry
        // the other window in wParam.
        OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(flags, KeyRepeat(lParam), KeyFlags(lParam));
        return 0;
    case WM_KEYUP:
        OnKeyUp(flags, KeyRepeat(lParam), KeyFlags(lParam));
        return 0;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(flags, KeyRepeat(lParam), KeyFlags(lParam));
        return 0;
    case WM_SYSKEYUP:
        OnSysKeyUp(flags, KeyRepeat(lParam), KeyFlags(lParam));
        return 0;
    case WM_CHAR:
        OnChar(flags, KeyRepeat(lParam), KeyFlags(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, PointOf(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, PointOf(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, PointOf(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, PointOf(lParam));
        return 0;
    case WM_RBUTTONUP:
        OnRButtonUp(flags, PointOf(lParam));
        return 0;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(flags, PointOf(lParam));
        return 0;
    case WM_MBUTTONDOWN:
        OnMButtonDown(flags, PointOf(lParam));
        return 0;
    case WM_MBUTTONUP:
        OnMButtonUp(flags, PointOf(lParam));
        return 0;
    case WM_MBUTTONDBLCLK:
        OnMButtonDblClk(flags, PointOf(lParam));
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel delta is the signed high word of wParam, so it is negative when turned towards
        // the user; the low word holds the keys.
        return OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), PointOf(lParam));
    case WM_SETCURSOR:
        return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<std::uintptr_t>(lParam)),
                           HIWORD(static_cast<std::uintptr_t>(lParam)));
    case WM_MOUSEACTIVATE:
        return OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<std::uintptr_t>(lParam)),
                               HIWORD(static_cast<std::uintptr_t>(lParam)));
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_VSCROLL:
        // There are no scroll bar controls: the message always comes from the window's own bar.
        OnVScroll(LOWORD(wParam), HIWORD(wParam), nullptr);
        return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), nullptr);
        return 0;
    case WM_SYSCOLORCHANGE:
        OnSysColorChange();
        return 0;
    default:
        // Messages without a handler of their own, such as WM_NCCREATE and WM_SYSCOMMAND, get
        // their default processing from here.
        return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        // The window object may delete itself during this call, so no member is touched
        // afterwards.
        DestroyWindow();
        return 0;
    case WM_NCPAINT:
        DrawBorders();
        return 0;
    case WM_ERASEBKGND:
        return FALSE;
    // The close is posted and not sent, so this key message is finished before the window it came
    // to is destroyed.
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window when no window manager took the key.
        if (wParam == VK_F4 && (HIWORD(static_cast<std::uintptr_t>(lParam)) & KF_ALTDOWN))
            GetTopLevelParent()->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system and are masked off:
        // 0xF063 & 0xFFF0 gives 0xF060, the value of SC_CLOSE. WM_CLOSE is sent so that an OnClose
        // override can still keep the window open.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(WM_CLOSE);
        return 0;
    case WM_SETCURSOR: {
        // The parent decides first; then the window shows the arrow.
        if (m_pParent && m_pParent->SendMessage(WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // When no window on the way up overrides OnSetCursor, the top-level window reaches this
        // test first, having no parent to ask. Its TRUE then ends the search for the windows below
        // it.
        const UINT hitTest = LOWORD(static_cast<std::uintptr_t>(lParam));
        if (hitTest != HTCLIENT && hitTest != HTBORDER)
            return FALSE;
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    // The point is in screen coordinates, so lParam is passed up unchanged. A top-level window
    // ends the climb with 0.
    case WM_MOUSEWHEEL:
        // Unhandled wheel turns go up to the parent.
        return m_pParent ? m_pParent->SendMessage(message, wParam, lParam) : 0;
    case WM_MOUSEACTIVATE:
        if (m_pParent) {
            const LRESULT parentAnswer = m_pParent->SendMessage(message, wParam, lParam);
            // Any answer but 0 from above wins over this window's own. As MA_ACTIVATE is not 0,
            // the answer of the top-level window comes down unchanged through windows that
            // override nothing.
            if (parentAnswer)
                return parentAnswer;
        }
        return MA_ACTIVATE;
    default:
        return 0;
    }
}

// FALSE makes Dispatch call DefWindowProc itself, so these handlers must not call Default() as the
// others do, or the default processing would run twice.
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }
// From here on the parameters go unused, because Default() takes them from the message being
// handled.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
// An override in the main window's class has to call this one, or no quit message is posted from
// here.
void CWnd::OnNcDestroy()
{
    Default();
    // The end of the main window is the end of the application.
    if (MainWindow() == this)
        PostQuitMessage(0);
}
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
