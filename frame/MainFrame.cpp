/*
 * Builds the main window from the stored settings: a toolbar, the tree on the left, and on the
 * right the preview strip above the picture. The constructor reads the settings first, since the
 * strip's height and the display colour are taken from its fields during creation. A creation step
 * that fails ends its handler at once with -1 or FALSE.
 */
#include "frame/MainFrame.h"

#include "app/Settings.h"
#include "frame/CommandIds.h"
#include "pictureview/PictureView.h"
#include "platform/window/Screen.h"
#include "strip/PreView.h"
#include "tree/SelectionView.h"

namespace {
// The toolbar's stop button, deleted at creation so that its place is the start/stop slot.
constexpr int kStopButtonPosition = 9;
}

CMainFrame::CMainFrame()
{
    CRegistryKey key;
    key.Open(HKEY_CURRENT_USER, kSettingsKey);
    m_nPreViewX = ReadSetting(key, SettingId::PreViewX);
    m_nPreViewY = ReadSetting(key, SettingId::PreViewY);
    m_nPanoramaRatio = ReadSetting(key, SettingId::PanoramaRatio);
    m_nAutoShowDelay = ReadSetting(key, SettingId::AutoShowDelay);
    m_bUseTrash = ReadSetting(key, SettingId::UseTrash) != 0;
    const bool autoRotate = ReadSetting(key, SettingId::AutoRotate) != 0;
    m_bColourManagement = ReadSetting(key, SettingId::ColourManagement) != 0;
    key.GetString(kDisplayProfile, m_strDisplayProfile, "");
    key.Close();
    // Both pictures get the address of the one field, so it must live as long as they may read it.
    m_Picture.SetPanoramaRatio(&m_nPanoramaRatio);
    m_PreViewPicture.SetPanoramaRatio(&m_nPanoramaRatio);
    m_Picture.SetAutoRotate(autoRotate);
    m_PreViewPicture.SetAutoRotate(autoRotate);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.hMenu = nullptr;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    UseDisplayColour(m_bColourManagement, m_strDisplayProfile);
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0),
                               AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS);
    m_wndToolBar.SendMessage(TB_DELETEBUTTON, kStopButtonPosition);

    ModifyStyle(WS_CAPTION, 0);
    // The same placement as PlaceWindow with both offsets at 0: on a screen 1920 wide the window
    // runs from -4 to 1925, its border outside the edges.
    SetWindowPos(nullptr, -4, -4, GetSystemMetrics(SM_CXSCREEN) + 9, GetSystemMetrics(SM_CYSCREEN) + 9, SWP_NOZORDER);
    return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (!m_wndOuterSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (!m_wndOuterSplitter.CreateView(0, 0, RUNTIME_CLASS(CSelectionView), SIZE{m_nTreeWidth, 0}, pContext))
        return FALSE;
    // The inner splitter is a child of the outer one and takes the id of its cell (0, 1); by that
    // id the outer splitter finds its right pane.
    if (!m_wndInnerSplitter.CreateStatic(&m_wndOuterSplitter, 2, 1, WS_CHILD | WS_VISIBLE | WS_BORDER,
                                         static_cast<UINT>(m_wndOuterSplitter.IdFromRowCol(0, 1))))
        return FALSE;
    if (!m_wndInnerSplitter.CreateView(1, 0, RUNTIME_CLASS(CPictureView), SIZE{0, 0}, pContext))
        return FALSE;
    if (!m_wndInnerSplitter.CreateView(0, 0, RUNTIME_CLASS(CPreView), SIZE{0, 0}, pContext))
        return FALSE;
    // A preview height of 100 gives a row of 128.
    m_wndInnerSplitter.SetRowInfo(0, m_nPreViewY + kPreViewRowExtra, 0);
    return TRUE;
}

// The window reaches past the screen's edges, so it may be larger than the screen.
void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CFrameWnd::OnGetMinMaxInfo(lpMMI);
    // Full screen is the largest case: PlaceWindow adds 9 + 8 = 17 to the screen's width and 9 +
    // 38 = 47 to its height. Larger hidden sizes in the layouts need more room here.
    lpMMI->ptMaxTrackSize.x += 20;
    lpMMI->ptMaxTrackSize.y += 50;
}
