// CWnd: a window of the screen. Windows form a tree; each has a rectangle (kept relative to
// its parent's client area, or to the screen for a top-level window), a style, a visible
// flag and a client area inset by the borders its style gives (platform/window/Borders.h).
// Windows may lie partly or wholly beyond the screen's edges.
//
// Messages reach a window through its virtual WindowProc, which calls the virtual handler of
// the message; a handler that is not overridden runs Default(), the virtual DefWindowProc of
// the message being handled.
#pragma once

#include "platform/core/String.h"
#include "platform/window/Messages.h"

#include <vector>

class CDC;
struct CCreateContext;
class CScrollBar;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }
    // The window object of a live window; null for anything else.
    static CWnd* FromHandle(HWND hWnd);

    // Placement markers of SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // Creation. The rectangle is in the parent's client coordinates (screen coordinates for a
    // top-level window). The context reaches OnCreate as the create structure's parameter.
    // Not virtual, so that classes may offer a Create of their own kind (CToolBar's).
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    // WM_DESTROY to the window, then its children are destroyed, then WM_NCDESTROY.
    virtual BOOL DestroyWindow();
    // Runs after the last message of a window (WM_NCDESTROY); self-deleting windows delete here.
    virtual void PostNcDestroy();

    // Tree.
    CWnd* GetParent() const { return m_pParent; }
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const { return static_cast<int>(m_nID); }
    BOOL IsChild(const CWnd* pWnd) const;
    const std::vector<CWnd*>& GetChildren() const { return m_children; }  // bottom of the z-order first
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);

    // Style.
    DWORD GetStyle() const { return m_dwStyle; }
    // nFlags other than 0 are SetWindowPos flags applied after the change (SWP_FRAMECHANGED...).
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    void SetWindowText(LPCTSTR lpszString);
    void GetWindowText(CString& rString) const { rString = m_strText; }

    // Placement and geometry.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    void GetWindowRect(LPRECT lpRect) const;  // screen coordinates
    void GetClientRect(LPRECT lpRect) const;  // (0, 0, width, height)
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    CRect ClientRectOnScreen() const;
    // The part of the client area that can show on the screen: clipped by every ancestor's
    // client area and the screen's edges, empty while the window or an ancestor is hidden.
    CRect VisibleClientRect() const;
    static CWnd* WindowFromPoint(POINT point);
    CWnd* ChildWindowFromPoint(POINT point) const;  // client coordinates

    // Visibility and painting.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;  // this window and all its ancestors
    // Delivers the pending first paint of this window and its children now.
    void UpdateWindow();
    // Asks for a paint of the window and its children when the queue runs empty.
    void Invalidate(BOOL bErase = TRUE);
    // A context over the screen at the client area, clipped to VisibleClientRect.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();
    // Runs for every message taken from the queue for this window or a descendant, the
    // innermost window first; TRUE means the message is handled and not dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // The message being handled (null outside a handler).
    static const MSG* GetCurrentMessage();

    // Timers: nIDEvent is returned, 0 on failure; the same id replaces a running timer. With a
    // callback the callback runs instead of WM_TIMER.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD));
    BOOL KillTimer(UINT_PTR nIDEvent);

    // Input.
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();

protected:
    // Handlers: each one not overridden runs Default().
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A WM_NOTIFY or WM_COMMAND that this window sent to its parent, offered back to it before
    // the parent's own handlers see it (reflection); TRUE with *pResult set takes it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual void OnNcPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMButtonDblClk(UINT nFlags, CPoint point);
    // The point is in screen coordinates.
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    // Sent before a button press reaches the window under the pointer; MA_* answers.
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnSysColorChange();

private:
    friend struct WindowPainting;
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void DrawBorders();

    CWnd* m_pParent = nullptr;
    std::vector<CWnd*> m_children;
    CRect m_rect;  // relative to the parent's client area, or to the screen
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    UINT m_nID = 0;
    CString m_strText;
    bool m_bNeedsPaint = false;
    CSize m_sizeReported;  // the client size of the last WM_SIZE: a style change may alter it too
};

// Windows without an object of their own (scroll bars are not made by this system).
class CScrollBar : public CWnd {};
