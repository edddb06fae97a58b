// Dragging the picture shown onto a folder of the tree moves its file there, or copies it when
// Ctrl was held at the press. Every press starts a drag; while it lasts the tree marks the
// folder under the cursor without loading it, opens a folder the cursor rests on and scrolls
// near its edges (tree/SelectionViewTimers.cpp).
#include "pictureview/PictureView.h"

#include "frame/CommandIds.h"
#include "frame/MainFrame.h"
#include "platform/files/CopyMove.h"
#include "platform/files/FullPath.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "tree/NamespaceTree.h"
#include "tree/SelectionView.h"

#include <cstdlib>

namespace {
constexpr UINT_PTR kScrollTimer = 1;
constexpr UINT kScrollPeriod = 100;
constexpr UINT_PTR kHoverTimer = 2;
constexpr UINT kHoverDelay = 750;

CString Join(const CString& folder, const CString& name)
{
    // The file system's root ends in its slash already.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == '/')
        return folder + name;
    return folder + "/" + name;
}

// Two names of one folder (a link, "..", a start path given relative) give one path; a folder
// that leads nowhere keeps its name, and the file operation then fails on it.
CString RealPath(const CString& folder, const CString& name)
{
    char* real = _fullpath(nullptr, folder, 0);
    if (!real)
        return Join(folder, name);
    CString path = Join(real, name);
    std::free(real);  // NOLINT(cppcoreguidelines-owning-memory): _fullpath's result is malloc'd
    return path;
}

// The item under a point of the screen when that point is on the tree: its icon or its label.
HTREEITEM DropItemAt(CSelectionView* tree, CPoint screenPoint)
{
    if (CWnd::WindowFromPoint(screenPoint) != tree)
        return nullptr;
    CPoint point = screenPoint;
    tree->ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = tree->HitTest(point, &flags);
    return (flags & TVHT_ONITEM) ? item : nullptr;
}

void ReportFailure(UINT format, const CString& source, const CString& target)
{
    CString text;
    text.LoadString(format);
    CString message;
    message.Format(text, source, target);
    AfxMessageBox(message, MB_OK);
}
}

void CPictureView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press while a drag still runs: its release never came (the display gave the pointer
    // to another window). That drag ends, and this press, wherever it is, drops nothing.
    if (m_bDragging) {
        EndDrag();
        ReleaseCapture();
        return;
    }
    if (m_pFrame->m_bWindowed == 0 || m_pFrame->m_bInfoShown || m_pFrame->m_nCount == 0)
        return;
    m_bCopy = GetKeyState(VK_CONTROL) < 0;
    m_bDragging = true;
    CSelectionView* tree = m_pFrame->m_pSelectionView;
    m_strTreePathAtPress = tree->m_pNamespace->GetTreePath();
    tree->m_nScrollTimer = static_cast<UINT>(tree->SetTimer(kScrollTimer, kScrollPeriod, nullptr));
    tree->m_bDragging = TRUE;
    SetCapture();
    CView::OnLButtonDown(nFlags, point);
}

void CPictureView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pFrame->m_bInfoShown)
        return;
    if (!m_bDragging) {
        CView::OnMouseMove(nFlags, point);
        return;
    }
    CPoint screenPoint = point;
    ClientToScreen(&screenPoint);
    CWnd* under = WindowFromPoint(screenPoint);
    CSelectionView* tree = m_pFrame->m_pSelectionView;
    HCURSOR drag = m_bCopy ? m_hCursorCopy : m_hCursorMove;
    if (under == this) {
        SetCursor(drag);
    } else if (under == tree) {
        SetCursor(drag);
        // The tree loads nothing while its m_bDragging is set; the hover opens the item.
        if (HTREEITEM item = DropItemAt(tree, screenPoint)) {
            tree->SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
            tree->m_nHoverTimer = static_cast<UINT>(tree->SetTimer(kHoverTimer, kHoverDelay, nullptr));
        }
    } else {
        // Also over another program's window, which is none of ours.
        SetCursor(m_hCursorNoDrop);
    }
    CView::OnMouseMove(nFlags, point);
}

// A drag that another picture ended (EndDrag) drops nothing.
void CPictureView::OnLButtonUp(UINT nFlags, CPoint point)
{
    const bool dragging = m_bDragging;
    m_bDragging = false;
    CSelectionView* tree = m_pFrame->m_pSelectionView;
    tree->KillTimer(tree->m_nScrollTimer);
    tree->m_nScrollTimer = 0;
    ReleaseCapture();
    if (m_pFrame->m_bInfoShown) {
        tree->m_bDragging = FALSE;
        return;
    }
    CPoint screenPoint = point;
    ClientToScreen(&screenPoint);
    if (dragging && DropItemAt(tree, screenPoint))
        DropOnSelectedFolder();
    if (dragging)
        RestoreTreeSelection();
    tree->m_bDragging = FALSE;
    m_bCopy = false;
    CView::OnLButtonUp(nFlags, point);
}

// Another picture shown while the button is held ends the drag: a drop moves only the picture
// pressed on. The capture stays until the release, so that the release goes nowhere else.
void CPictureView::EndDrag()
{
    if (!m_bDragging)
        return;
    m_bDragging = false;
    m_bCopy = false;
    CSelectionView* tree = m_pFrame->m_pSelectionView;
    tree->KillTimer(tree->m_nScrollTimer);
    tree->m_nScrollTimer = 0;
    tree->KillTimer(tree->m_nHoverTimer);
    tree->m_nHoverTimer = 0;
    RestoreTreeSelection();
    tree->m_bDragging = FALSE;
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

// The capture taken away (another window took the pointer) ends the drag without a drop.
void CPictureView::OnCaptureChanged(CWnd* pWnd)
{
    EndDrag();
    CView::OnCaptureChanged(pWnd);
}

// While the tree's m_bDragging is set, its selection changes load nothing. The tree stays
// scrolled where the drag left it.
void CPictureView::RestoreTreeSelection()
{
    CSelectionView* tree = m_pFrame->m_pSelectionView;
    CTreeCtrl& control = tree->GetTreeCtrl();
    const HTREEITEM firstVisible = control.GetFirstVisibleItem();
    if (m_strTreePathAtPress.IsEmpty())
        control.SelectItem(nullptr);
    else
        tree->m_pNamespace->SelectTreePath(m_strTreePathAtPress);
    if (firstVisible)
        control.Select(firstVisible, TVGN_FIRSTVISIBLE);
}

// The file keeps its own name in the folder. Neither a copy nor a move replaces a file of
// that name.
void CPictureView::DropOnSelectedFolder()
{
    m_strTarget.Empty();
    m_pFrame->m_pSelectionView->m_pNamespace->GetSelectedFolderPath(m_strTarget);
    if (m_strPath.IsEmpty() || m_strTarget.IsEmpty())
        return;
    const CString source = m_strPath;
    const int slash = source.ReverseFind('/');
    const CString name = source.Mid(slash + 1);
    const CString folder = slash > 0 ? source.Left(slash) : slash == 0 ? CString("/") : CString(".");
    const CString target = Join(m_strTarget, name);
    if (RealPath(m_strTarget, name) == RealPath(folder, name))
        return;
    if (m_bCopy) {
        if (!CopyFileA(source, target, TRUE))
            ReportFailure(IDS_COPY_FAILED, source, target);
        return;
    }
    if (!MoveFileA(source, target)) {
        ReportFailure(IDS_MOVE_FAILED, source, target);
        return;
    }
    RemoveMovedPicture(source);
}

// The wheel or the arrow keys may have marked another entry since the picture was shown: the
// moved picture's own entry leaves the list, and the strip and the view follow as after a
// deletion.
void CPictureView::RemoveMovedPicture(const CString& path)
{
    CMainFrame& frame = *m_pFrame;
    for (int i = 0; i < frame.m_Pictures.GetSize(); ++i)
        if (frame.m_Pictures[i] == path) {
            frame.m_nCurrent = i;
            frame.RemoveCurrentPicture();
            return;
        }
}
