// The control's geometry and drawing: rows, lines, buttons, icons, labels and scroll bars.
#include "platform/afx/TreeCtrlState.h"

#include "platform/window/Screen.h"
#include "platform/window/WndDC.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kLabelPadding = 2;  // on each side of the text, inside the highlight
constexpr int kIconGap = 3;
constexpr int kButtonSize = 9;
// Also the shortest track that gets a thumb at all; see Parts.
constexpr int kMinThumb = 8;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLineColour = RGB(128, 128, 128);
constexpr COLORREF kPaleSelection = RGB(212, 212, 212);
constexpr COLORREF kTrackColour = RGB(224, 224, 224);

int BarSize() { return GetSystemMetrics(SM_CXVSCROLL); }

// The right and bottom edges are drawn last and so own the corners they share with the other two.
// When pressed, the shadow moves to the top and left, and the other edges vanish into the face.
void RaisedBox(CDC& dc, const CRect& r, bool pressed)
{
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    const COLORREF light = pressed ? GetSysColor(COLOR_BTNSHADOW) : kWhite;
    const COLORREF dark = pressed ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_BTNSHADOW);
    dc.FillSolidRect(r.left, r.top, r.Width(), 1, light);
    dc.FillSolidRect(r.left, r.top, 1, r.Height(), light);
    dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, dark);
    dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), dark);
}

// A small solid triangle pointing up, down, left or right, centred in r.
void Arrow(CDC& dc, const CRect& r, bool vertical, bool lower)
{
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    for (int i = 0; i < 4; ++i) {
        // Both directions cover -2 to 1 about the centre. With lower set, the point (width 1) is
        // at -2 and the base (width 7) at 1; otherwise the point is at 1 and the base at -2.
        const int along = lower ? -2 + i : 1 - i;  // the point first
        if (vertical)
            dc.FillSolidRect(cx - i, cy + along, 2 * i + 1, 1, ink);
        else
            dc.FillSolidRect(cx + along, cy - i, 1, 2 * i + 1, ink);
    }
}
}

// With TVS_LINESATROOT the roots move in by one kIndent, which leaves them a column for lines and
// buttons. The result is in content pixels; callers subtract left to get a client position.
int CTreeCtrl::Tree::Offset(int depth) const
{
    return (depth + ((wnd->GetStyle() & TVS_LINESATROOT) ? 1 : 0)) * kIndent;
}

int CTreeCtrl::Tree::IconWidth() const
{
    int cx = 0;
    int cy = 0;
    return imageList && ImageList_GetIconSize(imageList, &cx, &cy) ? cx + kIconGap : 0;
}

int CTreeCtrl::Tree::LabelWidth(Item* item)
{
    // A negative width means not measured yet. Whoever changes the text must make it negative
    // again, or the old width stays in use. The highlight fits the drawn text only while measure
    // holds the font that PaintRows selects.
    if (item->labelWidth < 0)
        item->labelWidth = measure.GetTextExtent(item->text.c_str(), static_cast<int>(item->text.size())).cx +
                           2 * kLabelPadding;
    return item->labelWidth;
}

// Brings the extent, the bars, the content size and the scroll position up to date, each step
// building on the one before. Code that reads these values calls it first, because it may also
// move top and left.
void CTreeCtrl::Tree::Layout()
{
    // Finding the extent walks every shown row, so it is done again only after extentKnown has
    // been cleared.
    if (!extentKnown) {
        // The widest label at each depth, and the depths' offsets once for every row.
        std::vector<int> widest;
        int depth = 0;
        for (Item* item = root.first; item; item = NextShown(item, &depth)) {
            if (depth >= static_cast<int>(widest.size()))
                widest.resize(depth + 1, 0);
            widest[depth] = std::max(widest[depth], LabelWidth(item));
        }
        extent = 0;
        for (int level = 0; level < static_cast<int>(widest.size()); ++level)
            extent = std::max(extent, LabelLeft(level) + widest[level]);
        extentKnown = true;
    }
    CRect client;
    wnd->GetClientRect(client);
    // Widened before multiplying, so that a very long list can't overflow an int.
    const long long height = static_cast<long long>(root.childRows) * kRowHeight;
    verticalBar = height > client.Height();
    // Each bar takes room from the other. A vertical bar narrows the pane and may call for the
    // horizontal one, which in turn lowers the pane and may call for the vertical one. No third
    // test is needed: less width can't make the horizontal bar unnecessary.
    horizontalBar = extent > client.Width() - (verticalBar ? BarSize() : 0);
    if (horizontalBar && !verticalBar)
        verticalBar = height > client.Height() - BarSize();
    contentWidth = std::max(0, client.Width() - (verticalBar ? BarSize() : 0));
    contentHeight = std::max(0, client.Height() - (horizontalBar ? BarSize() : 0));
    const int page = contentHeight / kRowHeight;
    // With 10 rows and a page of 4, the last top row is 6. The page counts as at least 1, so that
    // even a pane lower than one row stops at the last row and not beyond it.
    const int lastTop = std::max(0, root.childRows - std::max(page, 1));
    if (top > lastTop || top < 0) {
        // The cached item belongs to the old top row; TopItem looks up the new one when it is next
        // needed.
        top = std::clamp(top, 0, lastTop);
        topItem = nullptr;
    }
    left = std::clamp(left, 0, std::max(0, extent - contentWidth));
}

// Rounds up to include a row cut off at the bottom, whereas Page rounds down to whole rows.
int CTreeCtrl::Tree::ViewRows() const { return (contentHeight + kRowHeight - 1) / kRowHeight; }

int CTreeCtrl::Tree::Page(bool vertical) const
{
    // At least 1, so that a page step moves even in a tiny pane and Parts never divides by a zero
    // total.
    return std::max(1, vertical ? contentHeight / kRowHeight : contentWidth);
}

int CTreeCtrl::Tree::Total(bool vertical) const { return vertical ? root.childRows : extent; }

void CTreeCtrl::Tree::ScrollAlong(bool vertical, int position)
{
    ScrollTo(vertical ? position : top, vertical ? left : position);
}

CTreeCtrl::Tree::Item* CTreeCtrl::Tree::TopItem(int* depth)
{
    if (!topItem) {
        topItem = ItemAtRow(top, &topDepth);
    }
    *depth = topDepth;
    return topItem;
}

CTreeCtrl::Tree::BarParts CTreeCtrl::Tree::Parts(bool vertical) const
{
    BarParts parts;
    const int size = BarSize();
    if (vertical ? !verticalBar : !horizontalBar)
        return parts;
    parts.bar = vertical ? CRect(contentWidth, 0, contentWidth + size, contentHeight)
                         : CRect(0, contentHeight, contentWidth, contentHeight + size);
    const int length = vertical ? parts.bar.Height() : parts.bar.Width();
    // A bar shorter than two arrows is split between them: with a length of 20 and a size of 16,
    // each arrow gets 10 and the track is empty.
    const int arrow = std::min(size, length / 2);
    // Positions along the bar, turned into rectangles across it.
    auto span = [&](int from, int to) {
        return vertical ? CRect(parts.bar.left, from, parts.bar.right, to)
                        : CRect(from, parts.bar.top, to, parts.bar.bottom);
    };
    parts.lower = span(0, arrow);
    parts.higher = span(length - arrow, length);
    parts.track = span(arrow, length - arrow);
    const int trackLength = length - 2 * arrow;
    const long long total = Total(vertical);
    const long long page = Page(vertical);
    const long long position = Position(vertical);
    // With total above page, both divisors below are positive. Otherwise the thumb stays an empty
    // rectangle, which PaintBars skips.
    if (trackLength >= kMinThumb && total > page) {
        // For a track of 100, a total of 50, a page of 10 and position 20, the thumb is 100 * 10 /
        // 50 = 20 long and starts 80 * 20 / 40 = 40 past the arrow. At the last position, 40, it
        // starts at 80 and ends flush with the track.
        const int thumb = static_cast<int>(std::max<long long>(kMinThumb, trackLength * page / total));
        const int start = arrow + static_cast<int>((trackLength - thumb) * position / (total - page));
        parts.thumb = span(start, start + thumb);
    }
    return parts;
}

void CTreeCtrl::Tree::PaintAll()
{
    // Cleared first, because Drawable refuses while it is set and PaintRows and PaintBars would
    // then draw nothing.
    paintPending = false;
    if (!wnd->IsWindowVisible())
        return;
    Layout();
    PaintRows(0, contentHeight);
    PaintBars();
}

// Every row that touches the band from fromY to toY, and the empty pane below the last row.
void CTreeCtrl::Tree::PaintRows(int fromY, int toY)
{
    fromY = std::max(fromY, 0);
    toY = std::min(toY, contentHeight);
    if (fromY >= toY || !Drawable())
        return;
    const int first = fromY / kRowHeight;
    struct Row {
        Item* item;
        int depth;
        bool button;
    };
    std::vector<Row> rows;
    int depth = 0;
    Item* item = TopItem(&depth);
    // Rows are linked, not indexed, so the first row of the band is reached by walking down from
    // the top item.
    for (int row = 0; row < first && item; ++row)
        item = NextShown(item, &depth);
    for (int y = first * kRowHeight; item && y < toY; y += kRowHeight, item = NextShown(item, &depth))
        rows.push_back({item, depth, false});
    // The buttons first, before anything is drawn: a count may be asked of the owner, whose
    // answer may change the rows; then the whole control is painted later instead.
    const unsigned before = viewChanges;
    for (Row& row : rows) {
        row.button = ShowsButton(row.item, row.depth);
        // Asked before anything else of the control is read, since ShowsButton may have let the
        // owner run.
        if (!Alive())
            return;
        // The collected item pointers hold only while the rows stay as they were; after a change
        // they may point to deleted items.
        if (viewChanges != before) {
            PaintLater();
            return;
        }
    }
    CClientDC dc(wnd);
    // Rows are drawn at full height, so the clip cuts them to the band and keeps long labels off
    // the vertical bar.
    dc.IntersectClipRect(CRect(0, fromY, contentWidth, toY));
    dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    int y = first * kRowHeight;
    for (const Row& row : rows) {
        PaintRow(dc, row.item, row.depth, y, row.button);
        y += kRowHeight;
    }
    if (y < toY)
        dc.FillSolidRect(0, y, contentWidth, toY - y, kWhite);
}

// Draws in layers from the back: white ground, dotted lines, button, icon, then label. The caller
// has already settled whether there is a button, so nothing here asks the owner.
void CTreeCtrl::Tree::PaintRow(CDC& dc, Item* item, int depth, int y, bool button)
{
    const DWORD style = wnd->GetStyle();
    dc.FillSolidRect(0, y, contentWidth, kRowHeight, kWhite);
    const int middle = y + kRowHeight / 2;
    const int offset = Offset(depth) - left;
    const bool rootColumn = (style & TVS_LINESATROOT) != 0;

    if (style & TVS_HASLINES) {
        // Dotted: every other pixel of the whole tree's grid, so that scrolled rows match.
        const int parity = (left + top * kRowHeight) & 1;
        // A dot falls where x + y + parity is even. For x = 5, from = 10 and parity 0 the sum is
        // odd, so the first dot is at 11. The bit test also works for an x that scrolling has made
        // negative.
        auto dotsDown = [&](int x, int from, int to) {
            for (int py = from + ((x + from + parity) & 1); py < to; py += 2)
                dc.SetPixel(x, py, kLineColour);
        };
        // The lines of the ancestors that have later siblings pass through this row.
        int level = depth - 1;
        // level follows up, starting at the parent's depth. An ancestor's line runs in the column
        // left of its own offset, and at level 0 that column exists only with TVS_LINESATROOT.
        for (const Item* up = item->parent; !IsRoot(up); up = up->parent, --level)
            if (up->next && (level > 0 || rootColumn))
                dotsDown(Offset(level) - left - kIndent / 2, y, y + kRowHeight);
        if (depth > 0 || rootColumn) {
            const int x = offset - kIndent / 2;
            // Only the first root has nothing to connect to above, so its line starts at the
            // middle. An item without a later sibling ends its line there instead.
            const bool above = item->prev || !IsRoot(item->parent);
            dotsDown(x, above ? y : middle, item->next ? y + kRowHeight : middle + 1);
            for (int px = x + 1 + ((x + 1 + middle + parity) & 1); px < offset; px += 2)
                dc.SetPixel(px, middle, kLineColour);
        }
    }
    // Drawn after the lines, so that the box covers the dots beneath it. A kButtonSize of 9
    // reaches 4 pixels to each side of the centre; the upright stroke turns the minus into the
    // plus of a collapsed item.
    if (button) {
        const int cx = offset - kIndent / 2;
        const CRect box(cx - kButtonSize / 2, middle - kButtonSize / 2, cx + kButtonSize / 2 + 1,
                        middle + kButtonSize / 2 + 1);
        dc.FillSolidRect(&box, kLineColour);
        dc.FillSolidRect(box.left + 1, box.top + 1, box.Width() - 2, box.Height() - 2, kWhite);
        const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
        dc.FillSolidRect(cx - 2, middle, 5, 1, ink);
        if (!Expanded(item))
            dc.FillSolidRect(cx, middle - 2, 1, 5, ink);
    }
    if (imageList) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(imageList, &cx, &cy);
        ImageList_Draw(imageList, item == caret ? item->selectedImage : item->image, dc.GetSafeHdc(), offset,
                       y + (kRowHeight - cy) / 2, ILD_TRANSPARENT);
    }
    const int labelLeft = offset + IconWidth();
    const int width = LabelWidth(item);
    const bool focused = CWnd::GetFocus() == wnd;
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    // Without the focus, the caret's label is marked only under TVS_SHOWSELALWAYS, in the pale
    // colour and with the ordinary text colour.
    if (item == caret && (focused || (style & TVS_SHOWSELALWAYS))) {
        dc.FillSolidRect(labelLeft, y + 1, width, kRowHeight - 2,
                         focused ? GetSysColor(COLOR_HIGHLIGHT) : kPaleSelection);
        if (focused)
            ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    dc.SetTextColor(ink);
    const CSize text = dc.GetTextExtent("", 0);
    dc.TextOut(labelLeft + kLabelPadding, y + (kRowHeight - text.cy) / 2, item->text.c_str(),
               static_cast<int>(item->text.size()));
}

void CTreeCtrl::Tree::PaintBars()
{
    if (!Drawable() || (!verticalBar && !horizontalBar))
        return;
    CClientDC dc(wnd);
    for (const bool vertical : {true, false}) {
        const BarParts parts = Parts(vertical);
        if (parts.bar.IsRectEmpty())
            continue;
        // held names a part without its bar, so heldVertical must match too, or the arrows of both
        // bars would look pressed.
        const bool mine = held != Part::None && heldVertical == vertical;
        dc.FillSolidRect(&parts.track, kTrackColour);
        RaisedBox(dc, parts.lower, mine && held == Part::Lower);
        RaisedBox(dc, parts.higher, mine && held == Part::Higher);
        Arrow(dc, parts.lower, vertical, true);
        Arrow(dc, parts.higher, vertical, false);
        if (!parts.thumb.IsRectEmpty())
            RaisedBox(dc, parts.thumb, false);
    }
    // The corner square where the bars meet belongs to neither of them.
    if (verticalBar && horizontalBar)
        dc.FillSolidRect(contentWidth, contentHeight, BarSize(), BarSize(), GetSysColor(COLOR_BTNFACE));
}

// The row of one item, when it is in view.
void CTreeCtrl::Tree::PaintItem(Item* item)
{
    if (!item || !Drawable() || !IsShown(item))
        return;
    // Must come before top is read, as it may clamp top.
    Layout();
    const int row = RowOf(item) - top;
    if (row >= 0 && row < ViewRows())
        PaintRows(row * kRowHeight, (row + 1) * kRowHeight);
}

// The rows from an item's down: what an expansion or a collapse changes.
void CTreeCtrl::Tree::PaintFrom(Item* item)
{
    if (!Drawable())
        return;
    // Kept for comparison after Layout. If a bar came or went or top moved, rows above the item
    // are out of place too, and only a full paint will do.
    const bool hadVertical = verticalBar;
    const bool hadHorizontal = horizontalBar;
    const int oldTop = top;
    Layout();
    if (!item || hadVertical != verticalBar || hadHorizontal != horizontalBar || oldTop != top || !IsShown(item)) {
        PaintAll();
        return;
    }
    const int row = RowOf(item) - top;
    // An item above the view gives a negative row, and painting starts at the pane's top. For one
    // below the view no row changes, but the bars are still drawn, since the total may have
    // changed.
    if (row < ViewRows())
        PaintRows(std::max(row, 0) * kRowHeight, contentHeight);
    PaintBars();
}

void CTreeCtrl::Tree::ScrollTo(int newTop, int newLeft)
{
    Layout();
    // Callers may pass positions outside the range, as ScrollRows does with a plain sum; they are
    // limited here, after Layout has refreshed the extent and the content size.
    newTop = std::clamp(newTop, 0, std::max(0, root.childRows - Page(true)));
    newLeft = std::clamp(newLeft, 0, std::max(0, extent - contentWidth));
    if (newTop == top && newLeft == left)
        return;
    const int delta = newTop - top;
    // A short way from the row in view is walked; a long one is looked up.
    if (topItem && newLeft == left && std::abs(delta) <= 2 * ViewRows()) {
        // topDepth has to stay in step with topItem. NextShown updates it on the way down;
        // PrevShown doesn't, so it is worked out again after each step up. If the walk runs out of
        // items, topItem is null and TopItem looks it up later.
        for (int i = 0; i < delta && topItem; ++i)
            topItem = NextShown(topItem, &topDepth);
        for (int i = 0; i > delta && topItem; --i) {
            topItem = PrevShown(topItem);
            if (topItem)
                topDepth = Depth(topItem);
        }
    } else {
        topItem = nullptr;
    }
    const bool horizontal = newLeft != left;
    top = newTop;
    left = newLeft;
    // Tells a PaintRows that is waiting for the owner's answer that its collected rows are out of
    // date.
    ++viewChanges;
    // The new position is already stored, so a later full paint shows it.
    if (!Drawable())
        return;
    // Moving the pixels needs all of them on the screen; otherwise everything is drawn.
    CRect client;
    wnd->GetClientRect(client);
    const bool whole = wnd->VisibleClientRect().Width() == client.Width() &&
                       wnd->VisibleClientRect().Height() == client.Height();
    const int shift = delta * kRowHeight;
    if (horizontal || !whole || std::abs(shift) >= contentHeight) {
        PaintRows(0, contentHeight);
    } else {
        CClientDC dc(wnd);
        const CRect content(0, 0, contentWidth, contentHeight);
        dc.ScrollDC(0, -shift, &content, &content, nullptr, nullptr);
        // Scrolling down moves the pixels up and bares shift pixels at the bottom. Painting starts
        // one row higher, because the row cut off at the old bottom edge must be completed.
        // Scrolling up bares whole rows at the top, so no extra row is needed.
        if (shift > 0)
            PaintRows(contentHeight - shift - kRowHeight, contentHeight);
        else
            PaintRows(0, -shift);
    }
    PaintBars();
}

// Sideways, the item's icon and label come into view, as far to the left as they can.
void CTreeCtrl::Tree::MakeRowVisible(Item* item)
{
    Layout();
    const int row = RowOf(item);
    const int page = Page(true);
    // Moves as little as possible: with top 0 and a page of 5, row 7 gives a new top of 3, so that
    // rows 3 to 7 show.
    int newTop = top;
    if (row < top)
        newTop = row;
    else if (row >= top + page)
        newTop = row - page + 1;
    const int depth = Depth(item);
    const int start = Offset(depth);
    const int end = LabelLeft(depth) + LabelWidth(item);
    int newLeft = left;
    // Aligns the label's right edge with the pane's, but never scrolls past the icon. With a pane
    // of 200 and an end of 300, a start of 120 gives 100, while a start of 40 holds it at 40 and
    // the label's end stays cut off.
    if (start < left || end > left + contentWidth)
        newLeft = std::clamp(end - contentWidth, 0, start);
    ScrollTo(newTop, newLeft);
}

UINT CTreeCtrl::Tree::HitTest(CPoint point, Item** hit)
{
    *hit = nullptr;
    Layout();
    // Flags of both axes can combine, for example above and to the left. The scroll bars lie
    // beyond the content size, so a point on them counts as outside too.
    UINT outside = 0;
    if (point.x < 0)
        outside |= TVHT_TOLEFT;
    else if (point.x >= contentWidth)
        outside |= TVHT_TORIGHT;
    if (point.y < 0)
        outside |= TVHT_ABOVE;
    else if (point.y >= contentHeight)
        outside |= TVHT_BELOW;
    if (outside)
        return outside;
    int depth = 0;
    Item* item = TopItem(&depth);
    for (int row = point.y / kRowHeight; row > 0 && item; --row)
        item = NextShown(item, &depth);
    if (!item)
        return TVHT_NOWHERE;
    *hit = item;
    const int x = point.x + left;
    const int offset = Offset(depth);
    // The zones are tested from left to right: indent, button column, icon, label, rest of the
    // row. The button column is a full kIndent wide, so a click beside the small box still counts.
    if (x < offset) {
        if (x < offset - kIndent)
            return TVHT_ONITEMINDENT;
        // Taken before ShowsButton, after which the item pointer may no longer be valid; only the
        // handle can tell whether the item still exists.
        const HTREEITEM handle = item->handle;
        const bool button = ShowsButton(item, depth);
        // The owner's answer may have taken the item away.
        *hit = Alive() ? FindItem(handle) : nullptr;
        if (!*hit)
            return TVHT_NOWHERE;
        return button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    }
    // Includes the gap after the icon. Without an image list LabelLeft equals the offset, and this
    // zone is empty.
    if (x < LabelLeft(depth))
        return TVHT_ONITEMICON;
    if (x < LabelLeft(depth) + LabelWidth(item))
        return TVHT_ONITEMLABEL;
    return TVHT_ONITEMRIGHT;
}
