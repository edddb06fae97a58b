// The control's notifications, expansion and selection, and its mouse and keyboard input.
#include "platform/afx/TreeCtrlState.h"

#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"

#include <cctype>

namespace {
// Milliseconds: a held arrow or page area waits 400 before its first repeat and then steps every
// 50, about 20 times a second.
constexpr UINT kFirstRepeat = 400;
constexpr UINT kNextRepeat = 50;
constexpr DWORD kSearchPause = 1000;  // a pause this long starts a new search
constexpr int kLineWidth = 8;         // pixels of one horizontal scroll step

bool StartsWith(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    // tolower needs a value in the range of unsigned char, so label characters above 0x7F are cast
    // before the call. An empty prefix matches any text.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}
}

// The parent's code can destroy the window during a notification, so callers ask this before they
// go on with the tree.
bool CTreeCtrl::Tree::Alive() const { return CWnd::FromHandle(wnd->GetSafeHwnd()) == wnd; }

// The answer is the parent's: nonzero refuses the action or replaces the default handling. Without
// a parent it is 0, so nothing is refused. For tree notifications hdr is the head of a larger
// structure, which the receiver reaches through this address.
LRESULT CTreeCtrl::Tree::Notify(UINT code, NMHDR& hdr)
{
    CWnd* parent = wnd->GetParent();
    hdr.hwndFrom = wnd->GetSafeHwnd();
    hdr.idFrom = static_cast<UINT_PTR>(wnd->GetDlgCtrlID());
    hdr.code = code;
    return parent ? parent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr)) : 0;
}

LRESULT CTreeCtrl::Tree::NotifyTree(UINT code, UINT action, const Item* oldItem, const Item* newItem)
{
    // Counting children may ask the parent, whose code may delete items. So handles are taken
    // first, both counts are fetched, and the items are looked up again before they are read; the
    // pointers passed in are not used after that.
    const HTREEITEM oldHandle = oldItem ? oldItem->handle : nullptr;
    const HTREEITEM newHandle = newItem ? newItem->handle : nullptr;
    const int oldChildren = ChildrenOf(oldHandle);
    const int newChildren = ChildrenOf(newHandle);
    if (!Alive())
        return 0;
    NMTREEVIEWA info{};
    info.action = action;
    FillItem(FindItem(oldHandle), oldChildren, info.itemOld);
    FillItem(FindItem(newHandle), newChildren, info.itemNew);
    info.ptDrag = pointer;
    return Notify(code, info.hdr);
}

// Opens or closes an item. False means that nothing changed: it was already so, has no button, or
// the parent refused. Any step that can run the parent's code is followed by Alive and a new
// FindItem, as the item may be gone.
bool CTreeCtrl::Tree::Expand(Item* item, UINT code, bool byUser)
{
    // Keeps the collapse and expand bits and drops flags such as TVE_COLLAPSERESET. A toggle (3)
    // on an expanded item becomes a collapse (1).
    code &= TVE_TOGGLE;
    if (code == TVE_TOGGLE)
        code = Expanded(item) ? TVE_COLLAPSE : TVE_EXPAND;
    if (code == 0 || (code == TVE_EXPAND) == Expanded(item))
        return false;
    const HTREEITEM handle = item->handle;
    if (!HasButton(item) || !Alive() || !(item = FindItem(handle)))
        return false;
    // The owner may refuse, and may fill or empty the item meanwhile.
    if (NotifyTree(TVN_ITEMEXPANDING, code, nullptr, item) || !Alive() || !(item = FindItem(handle)))
        return false;
    // The parent's handler may itself have brought the item to the wanted state; then there is
    // nothing left to do.
    if ((code == TVE_EXPAND) == Expanded(item))
        return true;
    // Rows counts the item itself. Opening one with three leaf children takes it from 1 to 4, so
    // the parent is told of 3 more rows; closing it passes -3.
    const int before = Rows(item);
    item->state ^= TVIS_EXPANDED;
    ++viewChanges;
    if (code == TVE_EXPAND)
        item->state |= TVIS_EXPANDEDONCE;
    ChangeChildRows(item->parent, Rows(item) - before);
    // The remembered top item and extent belong to the old set of rows.
    topItem = nullptr;
    extentKnown = false;
    // A collapse that hides the caret moves it to the collapsed item.
    bool hidCaret = false;
    // The walk starts at the caret's parent, so collapsing the caret item itself does not count as
    // hiding it.
    for (const Item* up = caret ? caret->parent : nullptr; up && !hidCaret; up = up->parent)
        hidCaret = up == item && code == TVE_COLLAPSE;
    if (IsShown(item))
        PaintFrom(item);
    // The parent may refuse to move the caret, but the collapse itself stands, hence true while
    // the window lives.
    if (hidCaret && (!SelectCaret(item, TVC_UNKNOWN) || !Alive()))
        return Alive();
    if (!(item = FindItem(handle)))
        return true;
    NotifyTree(TVN_ITEMEXPANDED, code, nullptr, item);
    if (byUser && code == TVE_EXPAND && Alive() && (item = FindItem(handle)) && IsShown(item)) {
        // As many of the new rows as fit come into view, the item itself staying in it.
        Layout();
        const int row = RowOf(item);
        const int page = Page(true);
        // With a page of 10 from row 0, an item at row 7 with 6 new rows ends at row 13, so the
        // view moves to row 4. With 20 new rows it stops at row 7, the item on top.
        const int last = row + Rows(item) - 1;
        if (last >= top + page)
            ScrollTo(std::min(row, last - page + 1), left);
    }
    return true;
}

bool CTreeCtrl::Tree::EnsureShown(Item* item)
{
    const HTREEITEM handle = item->handle;
    // Handles are kept instead of pointers because each Expand can run the parent's code. The path
    // is gathered from the inside out and opened in reverse, outermost ancestor first. An ancestor
    // that is refused or deleted ends it with false.
    std::vector<HTREEITEM> path;
    for (Item* up = item->parent; up && !IsRoot(up); up = up->parent)
        path.push_back(up->handle);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        Item* ancestor = FindItem(*it);
        if (!ancestor)
            return false;
        if (!Expanded(ancestor))
            Expand(ancestor, TVE_EXPAND, false);
        if (!Alive() || !(ancestor = FindItem(*it)) || !Expanded(ancestor))
            return false;
    }
    return FindItem(handle) != nullptr;
}

// Moves the selection, or clears it for a null item. False means that the parent refused, or that
// the item or window went away. After true the window may still be gone, as TVN_SELCHANGED is sent
// last.
bool CTreeCtrl::Tree::SelectCaret(Item* item, UINT cause)
{
    if (item == caret)
        return true;
    const HTREEITEM handle = item ? item->handle : nullptr;
    const HTREEITEM oldHandle = caret ? caret->handle : nullptr;
    if (NotifyTree(TVN_SELCHANGING, cause, caret, item) || !Alive())
        return false;
    item = FindItem(handle);
    if (handle && !item)
        return false;
    Item* old = FindItem(oldHandle);
    caret = item;
    PaintItem(old);
    // Opening ancestors sends notifications, so the item is looked up again. If one stays closed,
    // the item is selected all the same but remains hidden.
    if (item && EnsureShown(item) && (item = FindItem(handle))) {
        MakeRowVisible(item);
        PaintItem(item);
    }
    if (!Alive())
        return false;
    NotifyTree(TVN_SELCHANGED, cause, FindItem(oldHandle), FindItem(handle));
    return true;
}

void CTreeCtrl::Tree::OnButtonDown(CPoint point, bool doubleClick)
{
    if (CWnd::GetFocus() != wnd)
        wnd->SetFocus();
    pointer = point;
    Layout();
    // The scroll bars lie inside the client area, so they are tried before the items.
    for (const bool vertical : {true, false}) {
        const BarParts parts = Parts(vertical);
        if (!parts.bar.PtInRect(point))
            continue;
        heldVertical = vertical;
        const int along = vertical ? point.y : point.x;
        if (parts.lower.PtInRect(point))
            held = Part::Lower;
        else if (parts.higher.PtInRect(point))
            held = Part::Higher;
        else if (parts.thumb.PtInRect(point))
            held = Part::Thumb;
        else if (!parts.thumb.IsRectEmpty())
            held = along < (vertical ? parts.thumb.top : parts.thumb.left) ? Part::PageLower : Part::PageHigher;
        else
            return;
        // Remembers where on the thumb the press fell, so that a drag does not make it jump: a
        // thumb starting at 40 pressed at 47 gives 7.
        thumbGrab = along - (vertical ? parts.thumb.top : parts.thumb.left);
        wnd->SetCapture();
        ActOnPart();
        if (held != Part::Thumb && held != Part::None)
            wnd->SetTimer(kRepeatTimer, kFirstRepeat, nullptr);
        PaintBars();
        return;
    }
    Item* item = nullptr;
    const UINT flags = HitTest(point, &item);
    if (!item)
        return;
    if (flags & TVHT_ONITEMBUTTON) {
        // A press on the button acts at once. The release still sends NM_CLICK but selects
        // nothing, as no pressed item is recorded; after a double click it sends nothing.
        clickPending = !doubleClick;
        Expand(item, TVE_TOGGLE, true);
        return;
    }
    if (!(flags & TVHT_ONITEM)) {
        clickPending = !doubleClick;
        return;
    }
    if (doubleClick) {
        NMHDR hdr{};
        const HTREEITEM handle = item->handle;
        // A nonzero answer to NM_DBLCLK stops the toggle.
        if (!Notify(NM_DBLCLK, hdr) && Alive() && (item = FindItem(handle)))
            Expand(item, TVE_TOGGLE, true);
        return;
    }
    // The click selects at its release, after the owner has heard of it.
    clickPending = true;
    pressed = item->handle;
    wnd->SetCapture();
}

void CTreeCtrl::Tree::OnButtonUp()
{
    if (held != Part::None) {
        EndTracking();
        return;
    }
    if (!clickPending)
        return;
    clickPending = false;
    // The press is cleared and the capture given back before the parent hears of the click, since
    // its handler may run anything. A nonzero answer leaves the selection as it was.
    const HTREEITEM handle = std::exchange(pressed, nullptr);
    if (CWnd::GetCapture() == wnd)
        ReleaseCapture();
    NMHDR hdr{};
    if (Notify(NM_CLICK, hdr) || !Alive())
        return;
    if (Item* item = FindItem(handle))
        SelectCaret(item, TVC_BYMOUSE);
}

void CTreeCtrl::Tree::OnMouseMove(CPoint point)
{
    pointer = point;
    if (held != Part::Thumb)
        return;
    const BarParts parts = Parts(heldVertical);
    const int trackLength = heldVertical ? parts.track.Height() : parts.track.Width();
    const int thumbLength = heldVertical ? parts.thumb.Height() : parts.thumb.Width();
    const int trackStart = heldVertical ? parts.track.top : parts.track.left;
    const long long total = Total(heldVertical);
    const long long page = Page(heldVertical);
    // Without room for the thumb to move there is no position to work out, and the division below
    // would be by zero.
    if (trackLength <= thumbLength)
        return;
    const int along = (heldVertical ? point.y : point.x) - thumbGrab - trackStart;
    // Scales the thumb's travel to the scroll range, rounding to the nearest: with track 100,
    // thumb 20, total 50, page 10 and along 41, (41 * 40 + 40) / 80 gives 21.
    const long long position = (static_cast<long long>(along) * (total - page) + (trackLength - thumbLength) / 2) /
                               (trackLength - thumbLength);
    ScrollAlong(heldVertical, static_cast<int>(std::clamp<long long>(position, 0, total - page)));
}

// One step of the held part: a line, or a page towards the pointer until the thumb is under it.
void CTreeCtrl::Tree::ActOnPart()
{
    const BarParts parts = Parts(heldVertical);
    const int line = heldVertical ? 1 : kLineWidth;
    const int page = Page(heldVertical);
    int step = 0;
    switch (held) {
    case Part::Lower:
        step = parts.lower.PtInRect(pointer) ? -line : 0;
        break;
    case Part::Higher:
        step = parts.higher.PtInRect(pointer) ? line : 0;
        break;
    case Part::PageLower:
        step = parts.track.PtInRect(pointer) &&
                       (heldVertical ? pointer.y < parts.thumb.top : pointer.x < parts.thumb.left)
                   ? -page
                   : 0;
        break;
    case Part::PageHigher:
        step = parts.track.PtInRect(pointer) &&
                       (heldVertical ? pointer.y >= parts.thumb.bottom : pointer.x >= parts.thumb.right)
                   ? page
                   : 0;
        break;
    default:
        break;
    }
    if (step)
        ScrollAlong(heldVertical, Position(heldVertical) + step);
}

void CTreeCtrl::Tree::OnRepeat()
{
    // The thumb follows mouse moves and needs no timer; a tick that arrives after the release
    // stops it too.
    if (held == Part::None || held == Part::Thumb) {
        wnd->KillTimer(kRepeatTimer);
        return;
    }
    POINT cursor;
    GetCursorPos(&cursor);
    wnd->ScreenToClient(&cursor);
    pointer = cursor;
    // Setting the same timer again replaces the long first delay with the short one. It comes
    // before the step, so that a step that ends the tracking leaves it stopped.
    wnd->SetTimer(kRepeatTimer, kNextRepeat, nullptr);
    ActOnPart();
}

void CTreeCtrl::Tree::OnScrollMessage(bool vertical, UINT code, UINT position)
{
    Layout();
    const int at = Position(vertical);
    const int line = vertical ? 1 : kLineWidth;
    switch (code) {
    case SB_LINEUP:
        ScrollAlong(vertical, at - line);
        break;
    case SB_LINEDOWN:
        ScrollAlong(vertical, at + line);
        break;
    case SB_PAGEUP:
        ScrollAlong(vertical, at - Page(vertical));
        break;
    case SB_PAGEDOWN:
        ScrollAlong(vertical, at + Page(vertical));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollAlong(vertical, static_cast<int>(position));
        break;
    case SB_TOP:
        ScrollAlong(vertical, 0);
        break;
    case SB_BOTTOM:
        // Total lies beyond the last position, which is Total minus Page; keeping within the range
        // is left to ScrollAlong.
        ScrollAlong(vertical, Total(vertical));
        break;
    default:
        break;
    }
}

void CTreeCtrl::Tree::EndTracking()
{
    const bool wasHeld = held != Part::None;
    // The state is cleared before the capture goes, so code run by its release finds nothing held
    // or pressed.
    held = Part::None;
    clickPending = false;
    pressed = nullptr;
    if (wnd->GetSafeHwnd())
        wnd->KillTimer(kRepeatTimer);
    if (CWnd::GetCapture() == wnd)
        ReleaseCapture();
    if (wasHeld)
        PaintBars();
}

void CTreeCtrl::Tree::OnKeyDown(UINT key)
{
    Layout();
    const int page = Page(true);
    Item* target = nullptr;
    switch (key) {
    case VK_UP:
        // Without a selection the arrows start at the first item. At either end there is no target
        // and the caret stays.
        target = caret ? PrevShown(caret) : root.first;
        break;
    case VK_DOWN:
        target = caret ? NextShown(caret) : root.first;
        break;
    case VK_HOME:
        target = root.first;
        break;
    case VK_END:
        target = LastShown();
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        const int row = caret ? RowOf(caret) : 0;
        // A page step keeps one row in common: with a page of 10, row 25 goes to 34, or to 29 in a
        // tree of 30 rows.
        const int to = key == VK_PRIOR ? row - (page - 1) : row + (page - 1);
        target = ItemAtRow(std::clamp(to, 0, std::max(0, root.childRows - 1)));
        break;
    }
    // The owner's answer about the caret's children may take the caret away.
    case VK_LEFT:
        // Left closes an open item; on a closed or childless one it goes to the parent, except at
        // the top level.
        if (caret && Expanded(caret) && HasButton(caret)) {
            if (caret)
                Expand(caret, TVE_COLLAPSE, true);
        } else if (caret && !IsRoot(caret->parent)) {
            target = caret->parent;
        }
        break;
    case VK_RIGHT:
        // Right opens a closed item, and on an open one goes to its first child.
        if (caret && !Expanded(caret) && HasButton(caret)) {
            if (caret)
                Expand(caret, TVE_EXPAND, true);
        } else if (caret && Expanded(caret)) {
            target = caret->first;
        }
        break;
    case VK_ADD:
    case VK_SUBTRACT:
        if (caret)
            Expand(caret, key == VK_ADD ? TVE_EXPAND : TVE_COLLAPSE, true);
        break;
    default:
        break;
    }
    if (target)
        SelectCaret(target, TVC_BYKEYBOARD);
}

// Typed characters find the next shown item whose label begins with them, ignoring ASCII case.
void CTreeCtrl::Tree::OnChar(char character)
{
    // Control characters such as Enter and Tab do not join the search. The cast keeps characters
    // above 0x7F from counting as negative.
    if (static_cast<unsigned char>(character) < 0x20 || !root.first)
        return;
    const DWORD now = GetTickCount();
    // The unsigned difference holds when the tick count wraps: from 0xFFFFFF00 to 0x100 is 512 ms,
    // so the search goes on.
    if (now - lastCharTime >= kSearchPause)
        prefix.clear();
    lastCharTime = now;
    prefix += character;
    // One letter typed again and again steps through the items that begin with it.
    const bool repeated = prefix.find_first_not_of(prefix[0]) == std::string::npos;
    // Typing "aa" seeks "a" from the item after the selection, while "ab" starts at the selection
    // itself, which stays if it still matches.
    const std::string sought = repeated ? prefix.substr(0, 1) : prefix;
    // From the selection, or the item after it; a hidden selection (a refused change) counts as none.
    Item* start = root.first;
    if (caret && IsShown(caret))
        start = !repeated ? caret : NextShown(caret) ? NextShown(caret) : root.first;
    Item* item = start;
    // The start is a shown item, so the walk meets it again after one round and ends; from a
    // hidden one it never would.
    do {
        if (StartsWith(item->text, sought)) {
            SelectCaret(item, TVC_BYKEYBOARD);
            return;
        }
        item = NextShown(item);
        if (!item)
            item = root.first;
    } while (item != start);
}
