// The main window's commands, each with the rule that enables it; the framework asks the rule
// before it runs a command from its button or its key.
#include "frame/CommandIds.h"
#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "strip/PreView.h"

#include <utility>

namespace {
struct Command {
    UINT id;
    void (CMainFrame::*action)();
    bool (*enabled)(const CMainFrame&);
};

bool HavePictures(const CMainFrame& frame) { return frame.m_bHavePictures; }

const Command kCommands[] = {
    // Without pictures full screen can still be left.
    {ID_FULL_SCREEN, &CMainFrame::ToggleFullScreen,
     [](const CMainFrame& frame) { return frame.m_bHavePictures || frame.m_bWindowed == 0; }},
    {ID_NEXT_PICTURE, &CMainFrame::NextPicture, HavePictures},
    {ID_PREVIOUS_PICTURE, &CMainFrame::PreviousPicture, HavePictures},
    {ID_INFO, &CMainFrame::ToggleInfo, [](const CMainFrame& frame) { return !frame.m_bAutoShow; }},
    {ID_TOGGLE_TREE, &CMainFrame::ToggleTree,
     [](const CMainFrame& frame) { return frame.m_bInfoShown || frame.m_bHavePictures; }},
    {ID_START_AUTO_SHOW, &CMainFrame::StartAutoShow,
     [](const CMainFrame& frame) { return frame.m_bHavePictures && frame.m_nCount > 1 && !frame.m_bAutoShow; }},
    {ID_STOP_AUTO_SHOW, &CMainFrame::StopAutoShow,
     [](const CMainFrame& frame) { return frame.m_bHavePictures && frame.m_nCount > 1 && frame.m_bAutoShow; }},
    {ID_DELETE_PICTURE, &CMainFrame::DeletePicture,
     [](const CMainFrame& frame) { return frame.m_bHavePictures && !frame.m_bAutoShow; }},
};
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    for (const Command& command : kCommands) {
        if (command.id != nID)
            continue;
        if (nCode == CN_UPDATE_COMMAND_UI) {
            CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
            pCmdUI->Enable(command.enabled(*this));
            // The tree button is pressed while the tree is hidden.
            if (nID == ID_TOGGLE_TREE)
                pCmdUI->SetCheck(!m_bTreeShown);
            return TRUE;
        }
        if (nCode == CN_COMMAND) {
            (this->*command.action)();
            return TRUE;
        }
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The list is put aside while the info screen is up (the strip draws the screen's two cells
// instead of previews); LeaveInfo gives it back, a folder loaded meanwhile replaces it.
void CMainFrame::ShowInfo()
{
    // Also a repaint of the info screen comes here; only the first puts the list aside.
    if (!m_bInfoShown) {
        m_InfoPictures = std::move(m_Pictures);
        m_nInfoCurrent = m_nCurrent;
        m_strInfoShown = m_pPictureView->m_strPath;
        m_nInfoCell = m_pPreView->m_nCurCell;
    }
    m_Pictures.RemoveAll();
    m_bHavePictures = FALSE;
    m_nCurrent = 0;
    m_nCount = 0;
    m_pPictureView->m_strPath.Empty();
    UpdateTitle();
    m_pPictureView->OpenInfoScreen();
}

void CMainFrame::LeaveInfo()
{
    m_Pictures = std::move(m_InfoPictures);
    m_InfoPictures.RemoveAll();
    m_nCount = m_Pictures.GetSize();
    m_bHavePictures = m_nCount != 0;
    m_nCurrent = m_bHavePictures ? m_nInfoCurrent : 0;
    m_pPreView->m_nCurCell = m_nInfoCell;
    // Drawing the previews ends the info screen, as a folder loaded does.
    m_pPreView->DrawPreviews();
    m_pPictureView->ShowPicture(m_bHavePictures ? m_strInfoShown : CString());
}

void CMainFrame::ToggleInfo()
{
    if (m_bInfoShown)
        LeaveInfo();
    else
        ShowInfo();
}
