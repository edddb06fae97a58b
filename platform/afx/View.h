// CView: a pane of a frame that draws a document. Its first paint (and every later one)
// runs OnDraw; OnInitialUpdate runs once, after the frame has made all its views.
#pragma once

#include "platform/afx/CommCtrl.h"
#include "platform/afx/Document.h"
#include "platform/afx/Object.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Wnd.h"

#include <memory>

class CDocTemplate;
class CFrameWnd;
class CView;
class ToolTipTracker;

struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// Tooltips of a window (EnableToolTips, OnToolHitTest).
struct TOOLINFO {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    LPSTR lpszText;
};
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTN_NEEDTEXTA = static_cast<UINT>(-520);
constexpr UINT TTN_NEEDTEXTW = static_cast<UINT>(-530);

// The text request that a tooltip sends to its window through WM_NOTIFY.
struct NMTTDISPINFOA {
    NMHDR hdr;
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
struct NMTTDISPINFOW {
    NMHDR hdr;
    wchar_t* lpszText;
    wchar_t szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};

// Views made from their run-time class (by a frame or a splitter) delete themselves when
// their window is destroyed.
class CView : public virtual CWnd, public CObject {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnInitialUpdate();
    virtual void OnDraw(CDC* pDC) = 0;

    // While enabled, resting the pointer over a tool that OnToolHitTest names shows the
    // tool's text (asked for with TTN_NEEDTEXTA when it is LPSTR_TEXTCALLBACK).
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    // The tool under point (client coordinates), filled into pTI; -1 or 0 when none.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;

    CDocument* m_pDocument = nullptr;

    // The frame that holds the view, null when there is none.
    CFrameWnd* GetParentFrame() const;

protected:
    // Follows the pointer for the tooltips before the view's own handlers run.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void PostNcDestroy() override;

private:
    std::unique_ptr<ToolTipTracker> m_pToolTip;
};
