// The pane that shows the current picture with its counter line, pans a panorama in full
// screen, and hands keys and mouse buttons to the main frame.
#pragma once

#include "picture/ReadAhead.h"
#include "platform/afx/View.h"
#include "platform/window/Cursor.h"

class CMainFrame;

class CPictureView : public CView {
public:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // An empty path leaves the view blank.
    void ShowPicture(CString path);
    // (0, 0) resets the panning; otherwise one step of 70 pixels in that direction.
    void Pan(int dx, int dy);
    // The info screen (pictureview/InfoScreen.cpp). The title page's product line is also
    // what --version prints.
    static constexpr const char* kProductLine = "Tavilon 1.3";
    // The maker's third line: where the settings file is.
    static CString SettingsFileLine();
    // The display profile the pictures are shown for, as the title page names it.
    static CString DisplayProfileLine();
    void OpenInfoScreen();
    void NextInfoPage();
    void PreviousInfoPage();
    void DrawInfoPage(int page);
    void DrawInfoText(CDC* pDC, const CString& text, int y, HFONT body, HFONT heading);
    // Dragging the picture onto a folder of the tree (pictureview/PictureViewDrag.cpp).
    void DropOnSelectedFolder();
    void EndDrag();
    void RemoveMovedPicture(const CString& path);
    // The drag's hovering marks folders in the tree; afterwards the folder shown is selected
    // again, so that it stays the folder remembered.
    void RestoreTreeSelection();

    CMainFrame* m_pFrame = nullptr;
    CString m_strPath;
    int m_nPanX = 0;
    int m_nPanY = 0;
    bool m_bDragging = false;
    bool m_bCopy = false;
    CString m_strTarget;
    CString m_strTreePathAtPress;  // the tree's selection when the drag began
    HCURSOR m_hCursorCopy = nullptr;
    HCURSOR m_hCursorMove = nullptr;
    HCURSOR m_hCursorNoDrop = nullptr;

protected:
    // The pictures the next step either way shows, the way of the last step first; none
    // when the list has no other picture. Called once a show: it takes the current picture
    // as the one shown, from which the next call tells the way of the step.
    void ReadAheadPaths(CString& first, CString& second);
    void FillAround(CDC* pDC, const CRect& client, const CString& path);
    // The view white, with the counter line of path unless it is empty.
    void DrawGround(const CString& path);
    void DrawCounter(CDC* pDC, const CRect& client, const CString& path);
    // Set while a step waits in the message loop for its picture's decode.
    bool m_bWaiting = false;
    bool m_bReadAhead = false;
    PictureReadAhead m_ReadAhead;
    int m_nShownIndex = -1;  // the list index shown last, which tells the way of a step

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
};
