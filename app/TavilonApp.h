// The application: checks the screen, creates the main window and applies the command line.
#pragma once

#include "platform/afx/WinApp.h"
#include "platform/core/StringArray.h"

#include <memory>

class CMainFrame;

class CTavilonApp : public CWinApp {
public:
    BOOL InitInstance() override;

    // The command-line words in the order given.
    std::unique_ptr<CStringArray> m_pArgs;

protected:
    // Reads the last folder, or marks the first run done.
    void HandleFirstRun(CMainFrame& frame);
    void ApplyCommandLine(CMainFrame& frame);
};
