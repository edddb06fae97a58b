// The window's title names the picture shown, so that task bars and window switchers say
// what is open; the window itself has no caption to show it.
#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"

void CMainFrame::UpdateTitle()
{
    CString title = "Tavilon";
    const CString path = m_pPictureView ? m_pPictureView->m_strPath : CString();
    if (!path.IsEmpty()) {
        // The same numbers as the counter line under the picture.
        title.Format("%s %d/%d - Tavilon", path.Mid(path.ReverseFind('/') + 1), m_nCurrent + 1, m_Pictures.GetSize());
    }
    CString shown;
    GetWindowText(shown);
    if (title != shown)
        SetWindowText(title);
}
