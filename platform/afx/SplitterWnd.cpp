/*
 * Divides a window into a fixed grid of panes with bars between them. CreateStatic sets up the
 * grid, CreateView fills its cells, and the Set...Info methods store wished sizes that take effect
 * at the next RecalcLayout. That turns the wishes into current sizes, moves the panes and draws
 * the bars; OnPaint draws the bars again from the same sizes. Commands and notifications from the
 * panes are handed to the parent, so nested splitters pass them up to the frame.
 */
#include "platform/afx/SplitterWnd.h"

#include "platform/afx/Placement.h"

#include <algorithm>

namespace {
// Deals out the length from first to last. With a total of 500, ideals of 100 and 30 and a minimum
// of 50 for the second, the first gets 100 and leaves 393, the second gets 0 and leaves 386, and
// the last gets 386. The last one's own ideal and minimum are not looked at, and no size goes
// below 0.
template <class Info>
void SizeLine(std::vector<Info>& infos, int total)
{
    int remaining = total;
    for (size_t i = 0; i + 1 < infos.size(); ++i) {
        const int wanted = infos[i].nIdealSize < infos[i].nMinSize ? 0 : infos[i].nIdealSize;
        infos[i].nCurSize = std::clamp(wanted, 0, std::max(remaining, 0));
        remaining -= infos[i].nCurSize + kSplitterBarSize;
    }
    if (!infos.empty())
        infos.back().nCurSize = std::max(remaining, 0);
}

// Where each row or column starts.
template <class Info>
std::vector<int> Starts(const std::vector<Info>& infos)
{
    // Each start is the previous one plus its size and a bar: sizes 100, 0 and 386 start at 0, 107
    // and 114.
    std::vector<int> starts;
    int at = 0;
    for (const Info& info : infos) {
        starts.push_back(at);
        at += info.nCurSize + kSplitterBarSize;
    }
    return starts;
}
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (nRows < 1 || nCols < 1 || !pParentWnd)
        return FALSE;
    m_nRows = nRows;
    m_nCols = nCols;
    // Filled before Create, because a size message during creation can lead to RecalcLayout, which
    // indexes both lists.
    m_rows.assign(static_cast<size_t>(nRows), RowColInfo());
    m_cols.assign(static_cast<size_t>(nCols), RowColInfo());
    return Create(nullptr, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass || GetPane(row, col))
        return FALSE;
    CObject* created = pViewClass->CreateObject();
    auto* pane = dynamic_cast<CWnd*>(created);
    if (!pane) {
        delete created;  // NOLINT(cppcoreguidelines-owning-memory): CreateObject's, of another class
        return FALSE;
    }
    // Sizes belong to the whole column and row, so the pane created last in a column or row sets
    // the ideal for it.
    m_cols[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    m_rows[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    // Panes have no border of their own: they touch the bars.
    return pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                        static_cast<UINT>(IdFromRowCol(row, col)), pContext);
}

// A pane is found by its window number, not by a stored pointer: row 1, column 2 is 0xE900 + 16 +
// 2 = 0xE912. Row 0, column 0 is 0xE900, the number by which the frame looks for its first pane.
CWnd* CSplitterWnd::GetPane(int row, int col) const { return GetDlgItem(IdFromRowCol(row, col)); }

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nCols)
        return;
    // Negative values count as 0. An ideal below the minimum collapses the column instead of
    // widening it: 20 with a minimum of 40 gives 0.
    m_cols[static_cast<size_t>(col)].nIdealSize = std::max(cxIdeal, 0);
    m_cols[static_cast<size_t>(col)].nMinSize = std::max(cxMin, 0);
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nRows)
        return;
    m_rows[static_cast<size_t>(row)].nIdealSize = std::max(cyIdeal, 0);
    m_rows[static_cast<size_t>(row)].nMinSize = std::max(cyMin, 0);
}

void CSplitterWnd::RecalcLayout()
{
    // Sizes may be set before the window exists; there is nothing to place until then.
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(client);
    SizeLine(m_cols, client.Width());
    SizeLine(m_rows, client.Height());
    const std::vector<int> left = Starts(m_cols);
    const std::vector<int> top = Starts(m_rows);
    for (int row = 0; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col) {
            CWnd* pane = GetPane(row, col);
            if (!pane)
                continue;
            // A collapsed row or column gives an empty rectangle, so its pane stays alive with no
            // area.
            const CRect rect(left[static_cast<size_t>(col)], top[static_cast<size_t>(row)],
                             left[static_cast<size_t>(col)] + m_cols[static_cast<size_t>(col)].nCurSize,
                             top[static_cast<size_t>(row)] + m_rows[static_cast<size_t>(row)].nCurSize);
            MoveChildTo(pane, rect);
        }
    // Moving the panes doesn't draw the bars, so they are drawn at once in their new places; a
    // hidden splitter gets them from OnPaint later.
    if (IsWindowVisible()) {
        CDC* dc = GetDC();
        DrawBars(dc);
        ReleaseDC(dc);
    }
}

void CSplitterWnd::DrawBars(CDC* pDC)
{
    CRect client;
    GetClientRect(client);
    const std::vector<int> left = Starts(m_cols);
    const std::vector<int> top = Starts(m_rows);
    // The last column has no bar after it. Sizes 100, 0 and 386 give bars at 100 to 107 and 107 to
    // 114, side by side around the collapsed column.
    for (size_t col = 0; col + 1 < m_cols.size(); ++col) {
        const int x = left[col] + m_cols[col].nCurSize;
        OnDrawSplitter(pDC, splitBar, CRect(x, 0, x + kSplitterBarSize, client.bottom));
    }
    for (size_t row = 0; row + 1 < m_rows.size(); ++row) {
        const int y = top[row] + m_rows[row].nCurSize;
        OnDrawSplitter(pDC, splitBar, CRect(0, y, client.right, y + kSplitterBarSize));
    }
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    if (!pDC)
        return;
    pDC->FillSolidRect(&rect, GetSysColor(COLOR_3DFACE));
    if (nType == splitBar || rect.IsRectEmpty())
        return;
    // Sunken: dark above and left, light below and right.
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
    pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), shadow);
    // The right and bottom edges lie just outside the rectangle, hence the - 1. The light lines
    // come last and so take the two corners they share with the dark ones.
    pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, light);
    pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), light);
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    if (!parent)
        return FALSE;
    // Reported as handled whatever the parent does with it.
    parent->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The parent's answer goes back through pResult, since for some notifications, such as
    // TVN_SELCHANGING, the sender acts on it.
    CWnd* parent = GetParent();
    if (!parent)
        return FALSE;
    *pResult = parent->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
}

void CSplitterWnd::OnSize(UINT, int, int) { RecalcLayout(); }

void CSplitterWnd::OnPaint()
{
    // Must be constructed even if nothing needs drawing: CPaintDC marks the area as painted,
    // without which WM_PAINT would keep coming.
    CPaintDC dc(this);
    DrawBars(&dc);
}
