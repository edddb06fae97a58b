// CWinApp: the application object. The program's main() calls AfxWinMain, which runs
// InitInstance and, when that returns TRUE, the message loop until the main window closes.
#pragma once

#include "platform/afx/CmdUI.h"
#include "platform/afx/CommandLineInfo.h"
#include "platform/window/Cursor.h"

#include <memory>
#include <vector>

class CWnd;
class CDocTemplate;

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    virtual BOOL InitInstance();
    // The message loop, until the main window is destroyed; then ExitInstance.
    virtual int Run();
    // The program's exit code: by default the code that ended the message loop.
    virtual int ExitInstance();

    // The template is owned by the application from here on.
    void AddDocTemplate(CDocTemplate* pTemplate);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // FileNew: the first template makes a new document with its frame and views. FileOpen
    // fails: no document type of this system opens files.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    HCURSOR LoadCursor(UINT nIDResource) const;

    CWnd* m_pMainWnd = nullptr;
    int m_argc = 0;
    const char* const* m_argv = nullptr;

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    int m_nExitCode = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// Runs the one CWinApp object that the program made.
int AfxWinMain(int argc, const char* const* argv);
