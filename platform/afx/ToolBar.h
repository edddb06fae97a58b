// CToolBar: a row of buttons along the top of a frame, loaded from a toolbar resource.
// Buttons show their image flat, raised while the pointer is over them (TBSTYLE_FLAT),
// greyed when their command is disabled and sunken while checked. A click runs the command
// when its update rule allows it. With CBRS_TOOLTIPS the text after the line break of the
// command's string shows as a tooltip after the pointer has rested on a button.
//
// The bar is 30 pixels high: buttons of 23 x 22 (image 16 x 15), separators 8 wide, and a
// border row at its bottom.
#pragma once

#include "platform/afx/CmdUI.h"
#include "platform/gdi/Surface.h"
#include "platform/window/Wnd.h"

#include <memory>
#include <vector>

class ToolTipTracker;

constexpr DWORD CBRS_ALIGN_TOP = 0x1000;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;

constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr DWORD TBSTYLE_FLAT = 0x0800;  // window style of the bar
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;

constexpr UINT TB_INSERTBUTTON = WM_USER + 21;  // wParam position, lParam TBBUTTON*
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;  // wParam position
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;

constexpr int kToolBarHeight = 30;

struct TBBUTTON {
    int iBitmap;
    int idCommand;  // 0 for a separator
    BYTE fsState;
    BYTE fsStyle;
    UINT_PTR dwData;
    INT_PTR iString;
};

// The CBRS_* bits are the bar's own style, kept apart from the window style.
constexpr DWORD CBRS_ALL = 0x0000FFFF;

class CControlBar : public CWnd {
public:
    void SetBarStyle(DWORD dwStyle) { m_dwBarStyle = dwStyle; }
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    // The size the bar takes along the frame's edge (its current size by default).
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);

protected:
    DWORD m_dwBarStyle = 0;
};

class CToolBar : public CControlBar {
public:
    CToolBar();
    ~CToolBar() override;

    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = 0xE800);
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = 0xE800);
    BOOL LoadToolBar(UINT nIDResource);

    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    const TBBUTTON& GetButton(int index) const { return m_buttons[static_cast<size_t>(index)]; }
    CRect GetItemRect(int index) const;  // client coordinates
    // Runs the command update of every button (the frame does it when the queue runs empty)
    // and draws again the buttons whose look changed.
    void UpdateButtons(CCmdTarget* pTarget);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;  // TB_* messages
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    int ButtonFromPoint(CPoint point) const;
    void DrawButton(CDC* pDC, int index);
    void RedrawButton(int index);
    void RedrawAll();
    void SetHot(int index);

    std::vector<TBBUTTON> m_buttons;
    std::vector<Surface> m_images;  // opaque pixels carry 0xFF in their top byte
    int m_nHot = -1;
    int m_nPressed = -1;
    std::unique_ptr<ToolTipTracker> m_pToolTip;
};
