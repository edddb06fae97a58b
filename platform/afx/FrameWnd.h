// CFrameWnd: the main window. It holds control bars (the toolbar) along its top and the pane
// window AFX_IDW_PANE_FIRST in the rest of its client area, routes WM_COMMAND through the
// command-update rule to OnCmdMsg, runs the command update of every toolbar button when the
// queue runs empty, and translates the keys of its accelerator table into commands.
#pragma once

#include "platform/afx/CmdUI.h"
#include "platform/afx/Object.h"
#include "platform/afx/View.h"
#include "platform/window/Wnd.h"

constexpr UINT AFX_IDW_TOOLBAR = 0xE800;     // 59392
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;  // 59648
constexpr UINT ID_APP_EXIT = 0xE141;         // 57665

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// Frames made from their run-time class (by the document template) delete themselves when
// their window is destroyed; a frame whose LoadFrame failed is deleted by its maker.
class CFrameWnd : public CWnd, public CObject, public CCmdTarget {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the frame (style WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE unless given) and loads the
    // accelerator table of the same number.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // Makes the views; by default one view of the context's class as AFX_IDW_PANE_FIRST.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // Places the control bars at the top and the pane window below them.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // Sends OnInitialUpdate to every view of the frame (once), then shows the frame.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);  // also gives it the focus
    CView* GetActiveView() const { return m_pViewActive; }

    // Runs the command update of nID and returns whether it is enabled; a command that no
    // update handler answers is enabled.
    BOOL IsCommandEnabled(UINT nID);

    // After the frame itself (a derived class's override), commands go to the active view's
    // document and then to the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // The command of a key message of the frame's accelerator table; 0 when none matches.
    UINT FindAccelerator(const MSG& msg) const;
    // The command update of every toolbar of the frame (the idle work).
    void UpdateControlBars();

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // The focus given to the frame goes on to its active view.
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnClose() override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    CView* m_pViewActive = nullptr;
    UINT m_nIDAccelerators = 0;
    bool m_bLoading = false;  // inside LoadFrame: a failed creation is not deleted yet
};
