// Deleting the current picture's file after a confirmation, and taking the entry out of the
// list (also after a picture was moved away).
#include "frame/CommandIds.h"
#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "platform/files/File.h"
#include "platform/files/Trash.h"
#include "platform/window/MessageBox.h"
#include "strip/PreView.h"

namespace {
// True when the file is gone. It goes to the trash, so that it can be restored, unless the
// setting says otherwise; when no trash can take it, a second question offers to delete it
// for good. A file that cannot be removed is passed over without a message.
bool RemovePictureFile(const CString& path, bool useTrash)
{
    if (useTrash) {
        switch (MoveToTrash(path)) {
        case TrashResult::Trashed:
            return true;
        case TrashResult::Missing:
            return false;
        case TrashResult::NoTrash:
            break;
        }
        CString prompt;
        prompt.LoadString(IDS_DELETE_FOR_GOOD);
        CString question;
        question.Format(prompt, path);
        // No trash to restore it from: Enter keeps the file.
        if (AfxMessageBox(question, MB_ICONEXCLAMATION | MB_YESNO | MB_DEFBUTTON2) != IDYES)
            return false;
    }
    try {
        CFile::Remove(path);
    } catch (const CFileException&) {
        return false;
    }
    return true;
}
}

void CMainFrame::DeletePicture()
{
    if (m_bAutoShow)
        return;
    if (m_nCurrent < 0 || m_nCurrent >= m_Pictures.GetSize()) {
        RemoveCurrentPicture();
        return;
    }
    CString prompt;
    prompt.LoadString(IDS_CONFIRM_DELETE);
    CString question;
    question.Format(prompt, m_Pictures[m_nCurrent]);
    if (AfxMessageBox(question, MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    // A file that stays on the disk stays in the list and on the screen.
    if (!RemovePictureFile(m_Pictures[m_nCurrent], m_bUseTrash)) {
        m_nCount = m_Pictures.GetSize();
        return;
    }
    RemoveCurrentPicture();
}

// The picture behind the removed one moves into its place and becomes current; after the last
// one the one before it does.
void CMainFrame::RemoveCurrentPicture()
{
    if (m_nCurrent >= 0 && m_nCurrent < m_Pictures.GetSize())
        m_Pictures.RemoveAt(m_nCurrent);
    m_nCount = m_Pictures.GetSize();
    if (m_nCount == 0) {
        m_nCurrent = 0;
        m_pPreView->DrawPreviews();
        m_pPictureView->ShowPicture("");
        m_bHavePictures = FALSE;
        return;
    }
    if (m_nCurrent == m_nCount)
        --m_nCurrent;
    // Non-negative also for an index that was out of the list.
    m_nCurrent = (m_nCurrent % m_nCount + m_nCount) % m_nCount;
    m_pPreView->DrawPreviews();
    m_pPictureView->ShowPicture(m_Pictures[m_nCurrent]);
    m_bHavePictures = TRUE;
}
