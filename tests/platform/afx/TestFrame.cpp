/*
 * Builds the frame that the tests look at and records what happens to it. AfxTest::SetUp installs
 * a headless screen, resets the shared TestState and opens a document through the template, which
 * creates the frame; the frame then creates its splitters, views and toolbar. As the template
 * makes these objects itself, they report through TheTestState(), and the tests reach the frame
 * through the pointer its constructor leaves there. The same state tells the views and the frame
 * how to answer notifications and commands.
 */
#include "tests/platform/afx/TestFrame.h"

#include "platform/window/Screen.h"
#include "platform/window/WindowSystem.h"

#include <cstring>

TestState& TheTestState()
{
    // Created at the first call and kept at one address, so a reset by assignment leaves
    // references to it valid.
    static TestState state;
    return state;
}

void CTestView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(client);
    // Plain white, so a test can tell a pane from the bars by a single pixel.
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
}

BOOL CTestView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    TestState& state = TheTestState();
    // A notification carries its code in the header, a command in the high word of wParam.
    state.reflected.push_back(message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam)->code : HIWORD(wParam));
    if (!state.viewsTakeReflected)
        return FALSE;
    *pResult = kReflectedResult;
    return TRUE;
}

void CToolView::OnInitialUpdate()
{
    // The base counts the update; without this call the view would be missing from initialUpdates.
    CTestView::OnInitialUpdate();
    EnableToolTips();
}

INT_PTR CToolView::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    const CRect tool(10, 10, 110, 40);
    // The right and bottom edges are outside: (109, 39) hits the tool, (110, 40) does not.
    if (!tool.PtInRect(point))
        return -1;
    pTI->hwnd = GetSafeHwnd();
    pTI->uId = kToolId;
    pTI->rect = tool;
    // No text is given here; it is asked for with TTN_NEEDTEXTA, which OnNotify answers.
    pTI->lpszText = LPSTR_TEXTCALLBACK;
    return static_cast<INT_PTR>(kToolId);
}

BOOL CToolView::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* request = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    // Other notifications carry other structures, so only the common header may be read before
    // this test.
    if (request->hdr.code != TTN_NEEDTEXTA)
        return FALSE;
    TheTestState().requests.push_back(request->hdr);
    std::strcpy(request->szText, "Tool seven");
    *pResult = 0;
    return TRUE;
}

void CRecordingSplitter::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    TheTestState().bars.emplace_back(this, rect);
    // The type is recorded as asked for, before the drawing below replaces it with splitBar.
    TheTestState().barTypes.push_back(nType);
    CSplitterWnd::OnDrawSplitter(pDC, splitBar, rect);
}

BOOL CTestFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (!m_wndOuter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (!m_wndOuter.CreateView(0, 0, RUNTIME_CLASS(CTestView), CSize(170, 0), pContext))
        return FALSE;
    // The inner splitter takes the child id of row 0, column 1, by which the outer one finds it as
    // its pane. The outer window must exist first, being the parent.
    if (!m_wndInner.CreateStatic(&m_wndOuter, 2, 1, WS_CHILD | WS_VISIBLE | WS_BORDER,
                                 static_cast<UINT>(m_wndOuter.IdFromRowCol(0, 1))))
        return FALSE;
    if (!m_wndInner.CreateView(1, 0, RUNTIME_CLASS(CToolView), CSize(0, 0), pContext) ||
        !m_wndInner.CreateView(0, 0, RUNTIME_CLASS(CTestView), CSize(0, 0), pContext))
        return FALSE;
    // Set after the views are made, since CreateView stores its own size, here 0, for the row.
    m_wndInner.SetRowInfo(0, 94, 0);
    return TRUE;
}

int CTestFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base creates the client area through OnCreateClient, so the panes exist before the
    // toolbar.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) || !m_wndToolBar.LoadToolBar(128))
        return -1;
    m_wndToolBar.ModifyStyle(0, TBSTYLE_FLAT);
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS);
    m_wndToolBar.SendMessage(TB_DELETEBUTTON, 9);
    ModifyStyle(WS_CAPTION, 0);
    // On the 1024 x 768 screen this gives 1033 x 777, with the right edge at 1029 and the bottom
    // at 773: the windowed placement of the layout tests.
    SetWindowPos(nullptr, -4, -4, GetSystemMetrics(SM_CXSCREEN) + 9, GetSystemMetrics(SM_CYSCREEN) + 9, SWP_NOZORDER);
    return 0;
}

void CTestFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CFrameWnd::OnGetMinMaxInfo(lpMMI);
    // Raises the base's limits, so that the frame can reach past the screen on all sides.
    lpMMI->ptMaxTrackSize.x += 20;
    lpMMI->ptMaxTrackSize.y += 50;
}

BOOL CTestFrame::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    TheTestState().frameNotifications.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
    *pResult = kFrameResult;
    return TRUE;
}

BOOL CTestFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    TestState& state = TheTestState();
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        // Looked up with find, because operator[] would add an entry and so make every command
        // seem to have a handler. A command with neither entry goes on to the base class.
        const auto enabled = state.enabled.find(nID);
        const auto checked = state.checked.find(nID);
        if (enabled != state.enabled.end())
            ui->Enable(enabled->second);
        if (checked != state.checked.end())
            ui->SetCheck(checked->second);
        if (enabled != state.enabled.end() || checked != state.checked.end())
            return TRUE;
    } else if (nCode == CN_COMMAND && nID != ID_APP_EXIT) {
        state.ran.push_back(nID);
        return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CTestView* CTestFrame::Pane(int row, int col) const { return dynamic_cast<CTestView*>(m_wndInner.GetPane(row, col)); }

CTestView* CTestFrame::Tree() const { return dynamic_cast<CTestView*>(m_wndOuter.GetPane(0, 0)); }

void AfxTest::SetUp()
{
    m_screen = &InstallHeadlessBackend(1024, 768);
    // Must come before the template runs: the constructors count views and store the frame pointer
    // in this state.
    TheTestState() = TestState();
    m_template = std::make_unique<CSingleDocTemplate>(128, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                                      RUNTIME_CLASS(CTestView));
    m_document = m_template->OpenDocumentFile(nullptr);
    // A fatal failure here keeps the test body from running, where Frame() would follow a null
    // pointer.
    ASSERT_NE(m_document, nullptr);
    ASSERT_NE(TheTestState().frame, nullptr);
    PumpUntilIdle();
}

void AfxTest::TearDown() { InstallHeadlessBackend(1024, 768); }

CPoint AfxTest::ButtonCenter(int index)
{
    CRect r = ToolBar().GetItemRect(index);
    // The button's rectangle is relative to the toolbar, while mouse input takes screen points.
    ToolBar().ClientToScreen(r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
