#include "tree/SelectionView.h"

#include "app/RegistryKey.h"
#include "app/Settings.h"
#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "platform/afx/WinApp.h"
#include "platform/window/Input.h"
#include "strip/PreView.h"

int CSelectionView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    lpCreateStruct->style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    return CTreeView::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

// Until start-up has selected its folder, selections load nothing.
void CSelectionView::OnInitialUpdate()
{
    CTreeView::OnInitialUpdate();
    m_pFrame = static_cast<CMainFrame*>(AfxGetMainWnd());
    m_pFrame->m_pSelectionView = this;
    m_pFrame->m_bStartupLoad = TRUE;
    m_pNamespace = std::make_unique<CNamespaceTree>(this);
    m_pNamespace->SetSystemImageList();
    m_pNamespace->FillRoot();
}

void CSelectionView::OnDestroy()
{
    // With nothing selected (a folder the tree does not reach was shown) the folder stored
    // stays, rather than a next start that shows nothing.
    const CString treePath = m_pNamespace ? m_pNamespace->GetTreePath() : CString();
    if (!treePath.IsEmpty()) {
        CRegistryKey key;
        key.Create(HKEY_CURRENT_USER, kSettingsKey);
        key.Open(HKEY_CURRENT_USER, kSettingsKey);
        key.SetString(kLastUsedFolder, treePath);
        key.Close();
    }
    CTreeView::OnDestroy();
}

BOOL CSelectionView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_NOTIFY || !m_pNamespace)
        return CTreeView::OnChildNotify(message, wParam, lParam, pResult);
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    switch (hdr->code) {
    case TVN_ITEMEXPANDING:
        m_pNamespace->OnItemExpanding(hdr, pResult);
        return TRUE;
    case TVN_SELCHANGED:
        OnSelChanged(hdr, pResult);
        return TRUE;
    case TVN_GETDISPINFO:
        m_pNamespace->OnGetDispInfo(hdr, pResult);
        return TRUE;
    case NM_CLICK:
        // The control reports the click before the selection change it makes.
        m_bCtrlClick = (GetKeyState(VK_CONTROL) & 0x80) != 0;
        *pResult = 0;
        return TRUE;
    default:
        return CTreeView::OnChildNotify(message, wParam, lParam, pResult);
    }
}

// A virtual folder clears the current folder and keeps the pictures shown.
void CSelectionView::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (m_bDragging)
        return;
    const BOOL ok = m_pNamespace->OnSelChanged(pNMHDR, pResult, m_pFrame->m_strFolder);
    if (ok && !m_pFrame->m_bStartupLoad)
        m_pFrame->LoadFolder(CString(m_pFrame->m_strFolder), m_bCtrlClick);
    if (!ok)
        m_pFrame->m_strFolder = "";
}

BOOL CSelectionView::IsDivertedKey(UINT nChar)
{
    return nChar == VK_BACK || nChar == VK_RETURN || nChar == VK_SPACE || nChar == VK_LEFT || nChar == VK_UP ||
           nChar == VK_RIGHT || nChar == VK_DOWN;
}

// These keys step the pictures as in the other panes; the tree's selection stays.
void CSelectionView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Escape leaves the info screen also from here, where the keys are on a first run.
    if (!IsDivertedKey(nChar) && !(nChar == VK_ESCAPE && m_pFrame->m_bInfoShown)) {
        CTreeView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    m_pFrame->SetActiveView(m_pFrame->m_pPictureView, TRUE);
    m_pFrame->HandleKey(nChar, nRepCnt, nFlags);
}

// The characters of the diverted keys would reach the incremental search.
void CSelectionView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == '\b' || nChar == '\r' || nChar == ' ')
        return;
    CTreeView::OnChar(nChar, nRepCnt, nFlags);
}

void CSelectionView::OnRButtonDown(UINT, CPoint)
{
    if (m_pFrame->m_bHavePictures)
        m_pFrame->NextPicture();
}

void CSelectionView::OnMButtonDown(UINT, CPoint)
{
    if (m_pFrame->m_bHavePictures)
        m_pFrame->PreviousPicture();
}

// One strip step per message, whatever its delta; the tree never scrolls by the wheel.
BOOL CSelectionView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    m_pFrame->m_pPreView->StepByWheel(zDelta);
    return TRUE;
}
