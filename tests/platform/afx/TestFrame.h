// A small frame like the system's main window, made through the document template: a toolbar
// on top, an outer splitter (1 x 2) whose column 1 is an inner splitter (2 x 1, with a border),
// and plain views in the panes. Its command rules and what its panes saw are kept in
// TheTestState(), since the template makes the objects.
#pragma once

#include "platform/afx/DocTemplate.h"
#include "platform/afx/SplitterWnd.h"
#include "platform/afx/ToolBar.h"
#include "platform/afx/View.h"
#include "platform/backend/Headless.h"
#include "platform/gdi/Surface.h"
#include "platform/window/MessageLoop.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CTestFrame;

struct TestState {
    std::map<UINT, bool> enabled;  // commands without an entry have no update handler
    std::map<UINT, int> checked;
    std::vector<UINT> ran;  // commands carried out, in order
    CTestFrame* frame = nullptr;
    int views = 0;
    int initialUpdates = 0;
    // What the splitters were asked to draw, in the splitter's client coordinates.
    std::vector<std::pair<const CWnd*, CRect>> bars;
    std::vector<int> barTypes;
    // Tooltip text requests of the view with a tool.
    std::vector<NMHDR> requests;
    // Notifications and commands offered back to the views that sent them, and whether the
    // views take them; notifications that reached the frame.
    std::vector<UINT> reflected;
    bool viewsTakeReflected = false;
    std::vector<UINT> frameNotifications;
};
TestState& TheTestState();

class CTestDoc : public CDocument {};

class CTestView : public CView {
public:
    CTestView() { ++TheTestState().views; }
    void OnInitialUpdate() override { ++TheTestState().initialUpdates; }
    void OnDraw(CDC* pDC) override;

    std::vector<UINT> m_keys;

    static constexpr LRESULT kReflectedResult = 5;

protected:
    void OnKeyDown(UINT nChar, UINT, UINT) override { m_keys.push_back(nChar); }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A view with one tool, (10, 10)-(110, 40), whose text is asked for by notification.
class CToolView : public CTestView {
public:
    static constexpr UINT_PTR kToolId = 7;
    void OnInitialUpdate() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Records every part it draws, and draws each as a plain bar.
class CRecordingSplitter : public CSplitterWnd {
public:
    void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;
};

class CTestFrame : public CFrameWnd {
public:
    CTestFrame() { TheTestState().frame = this; }
    ~CTestFrame() override
    {
        if (TheTestState().frame == this)
            TheTestState().frame = nullptr;
    }
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    static constexpr LRESULT kFrameResult = 9;

    CTestView* Pane(int row, int col) const;  // of the inner splitter
    CTestView* Tree() const;

    CRecordingSplitter m_wndOuter;
    CRecordingSplitter m_wndInner;
    CToolBar m_wndToolBar;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Every test runs on a fresh 1024 x 768 headless screen with the frame made by a template.
class AfxTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HeadlessBackend& Screen() { return *m_screen; }
    CTestFrame& Frame() { return *TheTestState().frame; }
    CToolBar& ToolBar() { return Frame().m_wndToolBar; }
    CPoint ButtonCenter(int index);  // screen coordinates

    std::unique_ptr<CSingleDocTemplate> m_template;
    CDocument* m_document = nullptr;

private:
    HeadlessBackend* m_screen = nullptr;
};
