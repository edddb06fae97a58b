// CPreView: the film strip of small previews above the picture view. One cell, the selected
// cell, shows the current picture in a red frame; the cells around it show its neighbours in
// the list, wrapping round both ends. While the info screen is shown, cells 0 and 1 choose
// its page instead.
#pragma once

#include "picture/DecodeRunner.h"
#include "platform/afx/View.h"
#include "platform/core/Geometry.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CMainFrame;

class CPreView : public CView {
public:
    ~CPreView() override { AbandonPreviews(); }

    // One-cell steps; the caller has just moved the frame's m_nCurrent by one, and the step
    // brings it back into the list.
    void StepNext();
    void StepPrevious();
    // The wheel in the window, over any pane: one cell a message whatever its delta, and the
    // picture shown stays.
    void StepByWheel(short zDelta);

    void DrawFilm();
    void DrawPreviews();
    // A new list: DrawPreviews, but with decoding threads its previews are asked for only once
    // showPicture has shown the picture, whose decode the threads would otherwise take after
    // theirs.
    void DrawPreviewsAround(const std::function<void()>& showPicture);
    void DrawInfoButtons();
    void MarkCell(int cell);
    void UnmarkCell(int cell);
    void RoundCellCorners(int cell);

    int m_nCurCell = 0;  // the cell of the current picture
    CMainFrame* m_pFrame = nullptr;
    CRect m_rcClient;
    HCURSOR m_hCursorPrev = nullptr;
    HCURSOR m_hCursorNext = nullptr;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nMargin = 20;
    int m_nGap = 10;
    int m_nVisibleCells = 0;
    int m_nMiddleCell = 0;

    void PreSubclassWindow() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Height of each sprocket row, and so the top of the cells.
    static constexpr int kFilmEdge = 14;
    static constexpr COLORREF kWhite = RGB(255, 255, 255);
    static constexpr COLORREF kBlack = RGB(0, 0, 0);
    static constexpr COLORREF kGray = RGB(128, 128, 128);
    static constexpr COLORREF kRed = RGB(255, 0, 0);
    static constexpr COLORREF kLightBlue = RGB(232, 248, 255);
    static constexpr COLORREF kNavy = RGB(0, 0, 128);

    int Pitch() const { return m_nCellWidth + m_nGap; }
    int CellLeft(int cell) const { return m_nMargin + cell * Pitch(); }
    // The whole cells that fit between the two margins of m_rcClient.
    int FitCells() const;
    // The cell under a client x; the division truncates toward zero, so the left margin
    // belongs to cell 0 and the gap after a cell to that cell.
    int CellAt(int x) const { return (x - m_nMargin) / Pitch(); }
    // The list index that a cell shows; the list must not be empty.
    int PictureOfCell(int cell) const;
    // Whether the window under a client point of this strip is a strip.
    bool IsPreViewAt(CPoint point) const;
    // The arrow of the stepping zone under the point, if any.
    void SetZoneCursor(CPoint point);

    void FillCell(CDC* dc, int cell, COLORREF color);
    void DrawPreview(CDC* dc, int cell, int index);
    // Draws the preview of a cell that was just filled white when it costs no decode, and
    // otherwise leaves the cell white for the decodes that follow.
    void DrawPreviewIfCached(CDC* dc, int cell);
    // A null pen stands for the red one of the selected cell.
    void DrawCellFrame(CDC* dc, int cell, HGDIOBJ pen);
    void RoundCellCorners(CDC* dc, int cell);
    // Tiles one sprocket bitmap along the row at y, advancing by step.
    void DrawSprockets(CDC* dc, HBITMAP bitmap, int y, int step);
    void DrawInfoButton(CDC* dc, int cell, const char* label, bool labelled);
    // Moves the cell rows of the visible cells by dx, clipped to the same band.
    void ScrollCells(CDC* dc, int dx);
    BOOL OnToolTipText(NMHDR* pNMHDR, LRESULT* pResult);

    // Decoding a preview costs nearly as much as the picture, so none is decoded while a
    // step or a new list draws: the picture view comes first. The cells that wait stay white
    // and are decoded by the decoding threads (or one at a time when nothing else waits),
    // and then the previews that the next step either way would bring in, so that the step
    // finds them in the cache. Results are taken in the order they were asked for.
    void ScheduleDecodes();
    bool IsShown() const;
    // The visible cell that shows the list index; -1 when none does.
    int CellOfIndex(int index) const;
    bool IsWanted(int index) const;
    void RequestPreview(int index);
    void PreviewDecoded(const DecodeJob* job);
    // Draws or caches what a finished decode brought, unless its file has changed since.
    void Deliver(DecodeJob& job, int index);
    void AbandonPreviews();
    // The steps of a scroll that keep the cells' readiness in line with their pixels.
    void ScrolledLeft();
    void ScrolledRight();

    // Per visible cell: its preview is drawn (or marked as unreadable).
    std::vector<bool> m_CellDrawn;
    struct PendingPreview {
        int index;
        std::shared_ptr<DecodeJob> job;
        bool done;
    };
    std::deque<PendingPreview> m_Pending;
    // The last previews read ahead, so that one that cannot be read is not tried again.
    CString m_strReadAhead[2];
    // Set while the picture of a new list is being shown: nothing is asked for meanwhile.
    bool m_bHoldDecodes = false;
};
