/*
 * Runs a whole application through AfxWinMain on a 1024 x 768 headless screen and checks how it
 * starts and how it ends. CTestApp opens its document, frame and views from InitInstance and then
 * calls m_started, so a test can act on the finished window before the message loop is entered.
 * What the frame and views do is read from the shared TestState, which outlives each application
 * and therefore has to be reset between runs.
 */
#include "tests/platform/afx/TestFrame.h"

#include "platform/afx/WinApp.h"
#include "platform/window/WindowSystem.h"

#include <csignal>
#include <functional>

namespace {
class CTestApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        AddDocTemplate(
            new CSingleDocTemplate(128, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView)));
        CCommandLineInfo info;
        ParseCommandLine(info);
        if (!ProcessShellCommand(info))
            return FALSE;
        m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
        m_pMainWnd->UpdateWindow();
        // Noted here because after AfxWinMain has returned both pointers are null and can no
        // longer be compared.
        m_frameWasMain = m_pMainWnd == TheTestState().frame;
        if (m_started)
            m_started();
        return TRUE;
    }
    int ExitInstance() override
    {
        ++m_exits;
        return CWinApp::ExitInstance();
    }

    std::function<void()> m_started;
    bool m_frameWasMain = false;
    int m_exits = 0;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_screen = &InstallHeadlessBackend(1024, 768);
        TheTestState() = TestState();
    }
    void TearDown() override { InstallHeadlessBackend(1024, 768); }

    HeadlessBackend* m_screen = nullptr;
};

// However the main window is closed, the message loop ends and the application exits.
TEST_F(AppTest, ClosingTheMainWindowEndsRun)
{
    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&)> close;
    };
    const Case cases[] = {
        {"window manager", [](HeadlessBackend& screen) { screen.Close(); }},
        {"exit button",
         [](HeadlessBackend& screen) {
             CToolBar& bar = TheTestState().frame->m_wndToolBar;
             // The exit button is the last one on the bar. Its rectangle is in the bar's own
             // coordinates, while the click needs a point on the screen.
             CRect exit = bar.GetItemRect(bar.GetCount() - 1);
             bar.ClientToScreen(exit);
             screen.Click(InputEvent::Left, CPoint(exit.left + 5, exit.top + 5));
         }},
        {"SIGTERM", [](HeadlessBackend&) { std::raise(SIGTERM); }},
        {"Alt+F4",
         [](HeadlessBackend& screen) {
             screen.KeyDown(VK_MENU);
             screen.Key(VK_F4);
             screen.KeyUp(VK_MENU);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestApp app;
        app.m_started = [&] { c.close(*m_screen); };
        const char* const argv[] = {"tavilon"};
        EXPECT_EQ(AfxWinMain(1, argv), 0);
        EXPECT_TRUE(app.m_frameWasMain);
        EXPECT_EQ(app.m_exits, 1);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        EXPECT_EQ(TheTestState().frame, nullptr);
        EXPECT_EQ(TheTestState().initialUpdates, 3);
        // With counts carried over, the next case would find 6 initial updates instead of 3.
        TheTestState() = TestState();
    }
}

TEST_F(AppTest, ShellCommandThatOpensAFileFailsTheStart)
{
    CTestApp app;
    const char* const argv[] = {"tavilon", "picture.jpg"};
    // The word without a dash counts as a file to open, so InitInstance returns FALSE before it
    // uses m_pMainWnd; ExitInstance still runs once.
    AfxWinMain(2, argv);
    EXPECT_EQ(app.m_exits, 1);
    EXPECT_EQ(TheTestState().views, 0);
}
}
