/*
 * Keeps a global pointer to the application object and runs the program through it. The
 * constructor sets the pointer, so the object must exist before AfxWinMain, which stores the
 * arguments, does the set-up and then calls InitInstance and Run. The main window source reads the
 * same pointer at each call.
 */
#include "platform/afx/WinApp.h"

#include "platform/afx/DocTemplate.h"
#include "platform/core/Memory.h"
#include "platform/core/Trace.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp()
{
    g_app = this;
    // WM_CLOSE from outside (signals, the window manager) goes to the main window.
    SetMainWindowSource([] { return g_app ? g_app->m_pMainWnd : nullptr; });
}

CWinApp::~CWinApp()
{
    // An object that a later one has replaced must not clear the newer registration.
    if (g_app == this) {
        g_app = nullptr;
        SetMainWindowSource(nullptr);
    }
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    m_nExitCode = RunMessageLoop();
    return ExitInstance();
}

int CWinApp::ExitInstance() { return m_nExitCode; }

// Takes ownership, so the caller must not delete the template.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) { m_templates.emplace_back(pTemplate); }

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) { ParseCommandLineWords(m_argc, m_argv, rCmdInfo); }

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        return !m_templates.empty() && m_templates.front()->OpenDocumentFile(nullptr) != nullptr;
    case CCommandLineInfo::FileOpen:
        return FALSE;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return FALSE;
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadCursorResource(nIDResource); }

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

int AfxWinMain(int argc, const char* const* argv)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    app->m_argc = argc;
    app->m_argv = argv;
    SetUpAllocator();
    StartTrace();
    TraceStage("main entered");
    InstallCloseSignals();
    // Run is skipped here, so the default ExitInstance returns 0 unless m_nExitCode was set.
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
