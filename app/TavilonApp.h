// The application: checks the screen, creates the main window and applies the command line.
#pragma once

#include "picture/DecodeRunner.h"
#include "platform/afx/WinApp.h"
#include "platform/core/StringArray.h"

#include <memory>
#include <optional>

class CMainFrame;

class CTavilonApp : public CWinApp {
public:
    BOOL InitInstance() override;

    // The command-line words in the order given.
    std::unique_ptr<CStringArray> m_pArgs;
    // A picture named on the command line: its folder is loaded and it is shown first.
    CString m_strStartPicture;
    // The line that reports a start word naming no folder or picture.
    CString m_strStartReport;
    // How this run decodes pictures, as whoever starts the program asks before InitInstance:
    // unset, on threads on a real screen and inline on the headless one, whose tests keep a
    // virtual clock. "ReadAhead" = 0 in the settings makes any run inline.
    std::optional<DecodeMode> m_DecodeMode;

protected:
    // --help and --version, in any case and after "-", "--" or "/": TRUE when one was
    // answered and the program is to end.
    BOOL AnswerInformationWords();
    // Reads the last folder, or marks the first run done.
    void HandleFirstRun(CMainFrame& frame);
    // The folder the last run left; nothing on the first run.
    static std::optional<CString> LastUsedFolder();
    void ApplyCommandLine(CMainFrame& frame);
    // The last word that names the start, and whether it was the value of "path"; index -1
    // when none does.
    struct StartWord {
        int index = -1;
        bool afterPath = false;
    };
    static StartWord StartWordOf(const CStringArray& words);
    static bool IncludesSubdirs(const CStringArray& words);
    // The folder a start word loads and the picture it shows first; named is false for a word
    // that names neither a folder nor a picture (its empty list is loaded, as "path" loads it).
    struct StartFolder {
        CString folder;
        CString picture;
        bool named = false;
    };
    static StartFolder StartFolderOf(const CString& word, bool afterPath);
    // The word that names the start folder or picture, from "path" or on its own.
    void ApplyStartWord(CMainFrame& frame, const CString& word, bool afterPath);
    // The folder the start will load, listed while the display opens.
    void ListStartFolderAhead();
    // The start word that names nothing, once the tree has had its chance to select it.
    void ReportUnknownStart(CMainFrame& frame, const CString& word);
    void ShowStartPicture(CMainFrame& frame);
    // The tree selects a start folder named by its own path, after the picture is asked for.
    static void SelectStartFolder(HWND main, const CString& folder);
};
