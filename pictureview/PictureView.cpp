#include "pictureview/PictureView.h"

#include "app/Settings.h"
#include "frame/MainFrame.h"
#include "platform/afx/WinApp.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowSystem.h"

namespace {
constexpr UINT IDC_DRAG_COPY = 153;
constexpr UINT IDC_DRAG_MOVE = 146;
constexpr UINT IDC_NO_DROP = 106;

// Serves as the font's cell height and as the line's distance from the bottom edge, so the text
// just fits there.
constexpr int kCounterHeight = 14;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kPanStep = 70;

// The offset after one step: inside 0..excess it is taken, beyond it is clamped. The lower
// bound is tested first, so a negative excess (a panorama narrower than the view) is reached
// by a forward step and left again by a backward one.
int PanOffset(int offset, int step, int excess)
{
    // With excess 200, a step of 70 from 140 gives 210 and is cut to 200. With excess -50, the
    // same step from 0 gives -50, and a step of -70 from there gives 0.
    int next = offset + step;
    if (next >= 0 && next <= excess)
        return next;
    return next < 0 ? 0 : excess;
}
}

void CPictureView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    m_pFrame = static_cast<CMainFrame*>(AfxGetMainWnd());
    m_pFrame->m_pPictureView = this;
    m_hCursorCopy = AfxGetApp()->LoadCursor(IDC_DRAG_COPY);
    m_hCursorMove = AfxGetApp()->LoadCursor(IDC_DRAG_MOVE);
    m_hCursorNoDrop = AfxGetApp()->LoadCursor(IDC_NO_DROP);
    m_pFrame->m_Picture.SetCacheSize(ReadSetting(SettingId::PictureCacheSize));
    m_bReadAhead = ReadSetting(SettingId::ReadAhead) != 0;
}

// Every paint draws the whole view again, from the cache.
void CPictureView::OnDraw(CDC*) { ShowPicture(m_strPath); }

// NOLINTNEXTLINE(performance-unnecessary-value-param): a copy, since the wait's messages may change the path shown
void CPictureView::ShowPicture(CString path)
{
    if (path != m_strPath)
        EndDrag();
    m_strPath = path;
    m_pFrame->UpdateTitle();
    // A show or a paint while a step waits for its picture: the view shows its ground, and
    // the waiting step shows the picture of the path asked for last.
    if (m_bWaiting) {
        DrawGround(path);
        return;
    }
    if (path.IsEmpty()) {
        DrawGround(path);
        m_ReadAhead.Clear();
        return;
    }

    CPicture& picture = m_pFrame->m_Picture;
    picture.SetMaxSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // With decoding threads the picture is read by them, never here.
    picture.SetReadsFiles(TheDecodeRunner().IsInline());
    CString first;
    CString second;
    DecodeRequest request;
    if (m_bReadAhead) {
        ReadAheadPaths(first, second);
        request = picture.Request();
        const HWND self = m_hWnd;
        m_bWaiting = true;
        // Only a modal window inside the wait could have closed the program, and the view.
        const bool shown = m_ReadAhead.Use(path, picture, request, first, second,
                                           [this, self, path] { return !CWnd::FromHandle(self) || m_strPath != path; });
        if (!CWnd::FromHandle(self))
            return;
        m_bWaiting = false;
        if (!shown) {
            // A close waits for the loop; a newer step shows its own picture.
            if (m_strPath != path && !CloseRequested())
                ShowPicture(m_strPath);
            return;
        }
    }

    CRect rc;
    GetClientRect(&rc);
    CDC* pDC = GetDC();
    if (m_pFrame->m_bWindowed != 0) {
        picture.SetActualSize(false);
    } else {
        // A panorama at its own size, to be panned; any other picture whole, as in the window.
        Pan(0, 0);
        picture.SetActualSize(true);
    }
    picture.SetDC(pDC);
    picture.SetArea(rc.left, rc.top, rc.right, rc.bottom);
    FillAround(pDC, rc, path);
    DrawCounter(pDC, rc, path);
    picture.Show(path);
    // The context goes away now; the picture must not keep it.
    picture.SetDC(nullptr);
    ReleaseDC(pDC);
    if (m_bReadAhead)
        m_ReadAhead.Start(first, second, picture, request);
}

void CPictureView::DrawGround(const CString& path)
{
    CRect rc;
    GetClientRect(&rc);
    CDC* pDC = GetDC();
    pDC->FillSolidRect(&rc, kWhite);
    if (!path.IsEmpty())
        DrawCounter(pDC, rc, path);
    ReleaseDC(pDC);
}

// Before the picture, which covers it where it reaches the corner.
void CPictureView::DrawCounter(CDC* pDC, const CRect& client, const CString& path)
{
    HFONT font = CreateSansFont(kCounterHeight, FW_NORMAL, "Verdana");
    HGDIOBJ oldFont = pDC->SelectObject(font);
    pDC->SetTextColor(RGB(128, 128, 128));
    CString counter;
    counter.Format("%d/%d : ", m_pFrame->m_nCurrent + 1, m_pFrame->m_Pictures.GetSize());
    pDC->TextOut(0, client.Height() - kCounterHeight, counter + path);
    pDC->SelectObject(oldFont);
    DeleteObject(font);
}

// The view's white ground, but where a picture from the cache is about to cover it: filling
// that too would cost as much as the draw itself.
void CPictureView::FillAround(CDC* pDC, const CRect& client, const CString& path)
{
    CRect covered;
    // Clipping to the client area keeps the four strips below from getting negative sizes. For a
    // picture from (100, 50) to (700, 550) in an 800 by 600 view they are 800 by 50 above and
    // below, and 100 by 500 at the sides.
    if (!m_pFrame->m_Picture.CachedPlacement(path, covered) || !covered.IntersectRect(covered, client)) {
        pDC->FillSolidRect(&client, kWhite);
        return;
    }
    pDC->FillSolidRect(client.left, client.top, client.Width(), covered.top - client.top, kWhite);
    pDC->FillSolidRect(client.left, covered.bottom, client.Width(), client.bottom - covered.bottom, kWhite);
    pDC->FillSolidRect(client.left, covered.top, covered.left - client.left, covered.Height(), kWhite);
    pDC->FillSolidRect(covered.right, covered.top, client.right - covered.right, covered.Height(), kWhite);
}

void CPictureView::ReadAheadPaths(CString& first, CString& second)
{
    const int count = m_pFrame->m_Pictures.GetSize();
    const int current = m_pFrame->m_nCurrent;
    if (count < 2 || current < 0 || current >= count)
        return;
    const CString next(m_pFrame->m_Pictures[(current + 1) % count]);
    // The list is a ring; adding count - 1 instead of subtracting 1 keeps index 0 from going
    // negative: 0 of 5 gives 4.
    const CString previous(m_pFrame->m_Pictures[(current + count - 1) % count]);
    // Going from 3 to 2 in a list of 5, the index shown last is 2 + 1, so 1 is read ahead before
    // 3. Two pictures have the same neighbour both ways, and a repaint at an unchanged index
    // counts as forward.
    const bool backward = m_nShownIndex == (current + 1) % count && count > 2;
    m_nShownIndex = current;
    first = backward ? previous : next;
    second = backward ? next : previous;
}

void CPictureView::Pan(int dx, int dy)
{
    if (dx == 0 && dy == 0) {
        m_nPanX = 0;
        m_nPanY = 0;
        return;
    }
    const CPicture& picture = m_pFrame->m_Picture;
    const int w = static_cast<int>(picture.m_nWidth);
    const int h = static_cast<int>(picture.m_nHeight);
    if (w == 0 || h == 0)
        return;

    CDC* pDC = GetDC();
    CRect rc;
    GetClientRect(&rc);
    const int ratio = m_pFrame->m_nPanoramaRatio;
    if (w / h > ratio)
        m_nPanX = PanOffset(m_nPanX, kPanStep * dx, w - rc.Width());
    if (h / w > ratio)
        m_nPanY = PanOffset(m_nPanY, kPanStep * dy, h - rc.Height());

    BITMAPINFOHEADER header = Dib24Header(w, h);
    HDRAWDIB hdd = DrawDibOpen();
    DrawDibDraw(hdd, pDC->GetSafeHdc(), picture.m_nPosX + picture.m_nOffsetX - m_nPanX,
                picture.m_nPosY + picture.m_nOffsetY - m_nPanY, -1, -1, &header, picture.GetBits(), 0, 0, w, h,
                DDF_HALFTONE);
    DrawDibClose(hdd);
    ReleaseDC(pDC);
}
