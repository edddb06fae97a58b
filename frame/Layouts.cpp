// The three view modes: windowed with the tree, windowed without it, and full screen. The
// window always covers the screen; what is not to be seen is pushed past its edges.
#include "frame/MainFrame.h"

#include "pictureview/PictureView.h"
#include "platform/window/Cursor.h"
#include "platform/window/Screen.h"
#include "strip/PreView.h"
#include "tree/SelectionView.h"

namespace {
// Beyond the collapsed tree column and its bar, and beyond the toolbar and the collapsed
// preview row with its bar.
constexpr int kHiddenTreeWidth = 8;
constexpr int kHiddenTopHeight = 38;
}

void CMainFrame::PlaceWindow()
{
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(nullptr, -4 - m_nOffscreenLeft, -4 - m_nOffscreenTop, w + 9 + m_nOffscreenLeft,
                 h + 9 + m_nOffscreenTop, SWP_NOZORDER);
    // The frame now reaches further left than the screen; the toolbar stays on it.
    if (!m_bTreeShown)
        m_wndToolBar.SetWindowPos(nullptr, kHiddenTreeWidth, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    FollowViewMode();
}

// Whichever way a mode was reached (a key, a button, the command line, several modes in a
// row), the pointer is hidden exactly in full screen, and a pane pushed past the screen's
// edge does not keep the keys: the picture view takes them.
void CMainFrame::FollowViewMode()
{
    const bool fullScreen = m_bWindowed == 0;
    if (fullScreen != m_bCursorHidden) {
        m_bCursorHidden = fullScreen;
        ShowCursor(fullScreen ? FALSE : TRUE);
    }
    CView* active = GetActiveView();
    const bool treeOff = fullScreen || !m_bTreeShown;
    if ((active == m_pSelectionView && treeOff) || (active == m_pPreView && fullScreen))
        SetActiveView(m_pPictureView);
}

void CMainFrame::HideTree()
{
    m_wndOuterSplitter.SetColumnInfo(0, 0, 0);
    m_nOffscreenLeft = kHiddenTreeWidth;
    PlaceWindow();
}

void CMainFrame::ShowTree()
{
    m_wndOuterSplitter.SetColumnInfo(0, m_nTreeWidth, 0);
    m_nOffscreenLeft = 0;
    PlaceWindow();
}

void CMainFrame::ApplyWindowedLayout()
{
    if (m_bTreeShown) {
        m_wndOuterSplitter.SetColumnInfo(0, m_nTreeWidth, 0);
        m_nOffscreenLeft = 0;
    } else {
        m_nOffscreenLeft = kHiddenTreeWidth;
    }
    m_wndInnerSplitter.SetRowInfo(0, m_nPreViewY + kPreViewRowExtra, 0);
    m_nOffscreenTop = 0;
    PlaceWindow();
}

void CMainFrame::ApplyFullScreenLayout()
{
    m_wndOuterSplitter.SetColumnInfo(0, 0, 0);
    m_wndInnerSplitter.SetRowInfo(0, 0, 0);
    m_nOffscreenLeft = kHiddenTreeWidth;
    m_nOffscreenTop = kHiddenTopHeight;
    PlaceWindow();
}

void CMainFrame::EnterFullScreen()
{
    m_bWindowed = 0;
    ApplyFullScreenLayout();
}

void CMainFrame::LeaveFullScreen()
{
    m_bWindowed = 1;
    ApplyWindowedLayout();
}

// Full screen needs a picture to show, but is always left: without pictures it would be a
// white screen with no pointer and no way out.
void CMainFrame::ToggleFullScreen()
{
    if (m_bWindowed == 0)
        LeaveFullScreen();
    else if (m_bHavePictures)
        EnterFullScreen();
}

void CMainFrame::ToggleTree()
{
    if (!m_bInfoShown && !(m_bHavePictures && m_bWindowed == 1))
        return;
    if (m_bTreeShown) {
        m_bTreeShown = FALSE;
        HideTree();
    } else {
        m_bTreeShown = TRUE;
        ShowTree();
    }
}
