#include "app/TavilonApp.h"

#include "app/ArgsCommandLineInfo.h"
#include "app/Settings.h"
#include "app/TavilonDoc.h"
#include "app/TavilonView.h"
#include "frame/CommandIds.h"
#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "platform/afx/DocTemplate.h"
#include "platform/backend/Headless.h"
#include "platform/core/Trace.h"
#include "platform/files/FileAttributes.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Screen.h"
#include "res/ProgramResources.h"
#include "res/ShellIcons.h"
#include "slideshow/FolderListing.h"
#include "tree/SelectionView.h"

#include <cstdio>

BOOL CTavilonApp::InitInstance()
{
    StartTrace();
    if (AnswerInformationWords())
        return FALSE;
    RegisterResources(ProgramResources());
    RegisterShellIcons(ProgramShellIcons());
    if (GetSystemMetrics(SM_CXSCREEN) < 640 || GetSystemMetrics(SM_CYSCREEN) < 480) {
        CString text;
        text.LoadString(IDS_SCREEN_TOO_SMALL);
        // Also for whoever started the program from a terminal or a script.
        std::fprintf(stderr, "Tavilon: %s\n", static_cast<const char*>(text));
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    // Once, before the window makes the first job.
    const DecodeMode asked = m_DecodeMode.value_or(TheHeadlessBackend() ? DecodeMode::Inline : DecodeMode::Threads);
    ChooseDecodeMode(ReadSetting(SettingId::ReadAhead) != 0 ? asked : DecodeMode::Inline);

    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the application owns and deletes its templates
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTavilonDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CTavilonView)));
    m_pArgs = std::make_unique<CStringArray>();
    CArgsCommandLineInfo cmdInfo(m_pArgs.get());
    ParseCommandLine(cmdInfo);
    // Once the display is open: a second thread while it opens slows that down more than the
    // listing takes.
    ListStartFolderAhead();
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    TraceStage("frame created");

    m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
    m_pMainWnd->UpdateWindow();
    TraceStage("frame shown");

    CMainFrame& frame = *static_cast<CMainFrame*>(m_pMainWnd);
    HandleFirstRun(frame);
    ApplyCommandLine(frame);

    // The tree loads nothing while m_bStartupLoad is set, but its selection replaces the start
    // folder by the path of the item it selects; that folder is loaded here.
    const CString start = frame.m_strFolder;
    if (!start.IsEmpty()) {
        frame.m_bStartupLoad = TRUE;
        CNamespaceTree& tree = *frame.m_pSelectionView->m_pNamespace;
        tree.SelectTreePath(start);
        // A folder named by its own path (the command line's) is selected too, so that the
        // tree shows where the pictures come from and the next start returns there; the list
        // keeps the path as given. The picture does not need the levels of the tree down to
        // it: they are opened when nothing else waits, while it decodes or once it is shown.
        const bool ownPath = !tree.m_pTree->GetSelectedItem() && GetFileAttributesA(start) == FILE_ATTRIBUTE_DIRECTORY;
        if (ownPath) {
            frame.m_strFolder = start;
            PostIdleTask([main = frame.GetSafeHwnd(), start] { SelectStartFolder(main, start); });
        }
        frame.LoadFolder(frame.m_strFolder, frame.m_bIncludeSubdirs);
        ShowStartPicture(frame);
    }
    frame.m_bStartupLoad = FALSE;
    ListingAhead::Drop();
    ReportUnknownStart(frame, start);
    TraceStage("start done");
    return TRUE;
}

// Unless the program has closed meanwhile or another folder has been chosen.
void CTavilonApp::SelectStartFolder(HWND main, const CString& folder)
{
    auto* frame = dynamic_cast<CMainFrame*>(CWnd::FromHandle(main));
    if (!frame || frame->m_strFolder != folder)
        return;
    const BYTE loading = frame->m_bStartupLoad;
    frame->m_bStartupLoad = TRUE;
    frame->m_pSelectionView->m_pNamespace->SelectFolderPath(folder);
    frame->m_strFolder = folder;
    frame->m_bStartupLoad = loading;
}

void CTavilonApp::ListStartFolderAhead()
{
    const CStringArray& words = *m_pArgs;
    if (IncludesSubdirs(words))
        return;
    const StartWord word = StartWordOf(words);
    if (word.index >= 0)
        ListingAhead::Begin(StartFolderOf(words[word.index], word.afterPath).folder);
    else
        ListingAhead::Begin(LastUsedFolder().value_or(CString()));
}

std::optional<CString> CTavilonApp::LastUsedFolder()
{
    CRegistryKey key;
    key.Open(HKEY_CURRENT_USER, kSettingsKey);
    if (key.GetDWORD(kFirstRun, 0) == 0)
        return std::nullopt;
    CString folder;
    key.GetString(kLastUsedFolder, folder, "");
    return folder;
}

void CTavilonApp::HandleFirstRun(CMainFrame& frame)
{
    if (std::optional<CString> last = LastUsedFolder()) {
        frame.m_strFolder = *last;
        return;
    }
    CRegistryKey key;
    key.Create(HKEY_CURRENT_USER, kSettingsKey);
    key.SetDWORD(kFirstRun, 1);
    key.Close();
    frame.m_pPictureView->OpenInfoScreen();
}
