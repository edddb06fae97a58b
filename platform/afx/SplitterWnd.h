// CSplitterWnd: a static splitter of rows and columns of panes separated by bars. A row or
// column whose ideal size is 0 collapses to nothing, but the bar after it stays.
//
// Sizes: a bar is 7 pixels wide and the panes touch it (no border of their own), so with the
// main frame's numbers a collapsed column and its bar take 7 pixels, and with the 1-pixel
// border of the inner splitter 8, which is exactly what the frame pushes beyond the screen.
#pragma once

#include "platform/afx/View.h"
#include "platform/window/WndDC.h"

#include <vector>

constexpr int kSplitterBarSize = 7;

class CSplitterWnd : public CWnd {
public:
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };

    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = 0xE900);
    // Creates the pane of row, col from its run-time class with the given initial size.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
    int IdFromRowCol(int row, int col) const { return static_cast<int>(0xE900 + row * 16 + col); }
    CWnd* GetPane(int row, int col) const;

    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    // Places the panes and draws the bars. Rows and columns take their ideal sizes in order
    // (one below its minimum takes none) and the last one takes what remains.
    virtual void RecalcLayout();

    // Draws one bar, border, box or intersection: a flat area in the 3-D face colour, with
    // sunken edges for everything but splitBar.
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);

protected:
    // Commands and notifications of the panes go on to the splitter's parent.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;

private:
    void DrawBars(CDC* pDC);

    struct RowColInfo {
        int nIdealSize = 0;
        int nMinSize = 0;
        int nCurSize = 0;
    };
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<RowColInfo> m_rows;
    std::vector<RowColInfo> m_cols;
};
