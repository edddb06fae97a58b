// Stepping through the picture list with wrap-around, and the key dispatcher that every pane
// calls, so that keys mean the same whichever pane has the focus.
#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "strip/PreView.h"

void CMainFrame::NextPicture()
{
    if (m_nCount <= 1 || !m_bHavePictures)
        return;
    ++m_nCurrent;
    if (m_nCurrent > m_nCount - 1)
        m_nCurrent = 0;
    if (m_bWindowed == 1)
        m_pPreView->StepNext();
    m_pPictureView->ShowPicture(m_Pictures[m_nCurrent]);
}

void CMainFrame::PreviousPicture()
{
    if (m_nCount <= 1 || !m_bHavePictures)
        return;
    --m_nCurrent;
    if (m_nCurrent < 0)
        m_nCurrent = m_nCount - 1;
    if (m_bWindowed == 1)
        m_pPreView->StepPrevious();
    m_pPictureView->ShowPicture(m_Pictures[m_nCurrent]);
}

void CMainFrame::HandleKey(UINT nChar, UINT, UINT)
{
    // While the info screen is up every key but Escape turns its pages; the list is put aside
    // then, and Escape gives it back (in full screen the next Escape leaves full screen).
    if (m_bInfoShown) {
        if (nChar == VK_ESCAPE) {
            LeaveInfo();
            return;
        }
        if (nChar == VK_BACK || nChar == VK_LEFT || nChar == VK_DOWN)
            m_pPictureView->PreviousInfoPage();
        else
            m_pPictureView->NextInfoPage();
    }
    if (m_bHavePictures && nChar != VK_CONTROL && nChar != VK_MENU && nChar != VK_ESCAPE && nChar != VK_F4) {
        if (m_bWindowed == 1) {
            // The arrows move the strip's frame only; Enter shows the picture it marks.
            switch (nChar) {
            case VK_RETURN:
                m_pPictureView->ShowPicture(m_Pictures[m_nCurrent]);
                break;
            case VK_RIGHT:
            case VK_UP:
                if (m_nCount >= 2) {
                    ++m_nCurrent;
                    m_pPreView->StepNext();
                }
                break;
            case VK_LEFT:
            case VK_DOWN:
                if (m_nCount >= 2) {
                    --m_nCurrent;
                    m_pPreView->StepPrevious();
                }
                break;
            case VK_BACK:
                PreviousPicture();
                break;
            default:
                NextPicture();
            }
        } else if (m_Picture.IsPanorama()) {
            switch (nChar) {
            case VK_RIGHT:
                m_pPictureView->Pan(1, 0);
                break;
            case VK_LEFT:
                m_pPictureView->Pan(-1, 0);
                break;
            case VK_UP:
                m_pPictureView->Pan(0, -1);
                break;
            case VK_DOWN:
                m_pPictureView->Pan(0, 1);
                break;
            case VK_BACK:
                PreviousPicture();
                break;
            default:
                NextPicture();
            }
        } else if (nChar == VK_LEFT || nChar == VK_DOWN || nChar == VK_BACK) {
            PreviousPicture();
        } else {
            NextPicture();
        }
    }
    // Also after the last picture has gone: full screen is never a trap.
    if (nChar == VK_ESCAPE && m_bWindowed == 0)
        ToggleFullScreen();
}
