// The control's items: insertion, deletion, fields, order, and the rows they show.
#include "platform/afx/TreeCtrlState.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Keeps the tree as items linked to parent, siblings and children under a root that is not itself
// a row, with a map from handle to item beside the links. Callers hold handles; an item pointer is
// good only until the owner is asked or notified, so it is looked up again by handle afterwards.
// Items carry a count of the rows beneath them, which insertion, deletion and state changes pass
// upwards and the row lookups use to skip whole subtrees. Changes to the items end in
// StructureChanged, which drops the cached view and queues a paint.
void CTreeCtrl::Tree::CopyFields(const TVITEMA& fields, Item& item)
{
    if ((fields.mask & TVIF_TEXT) && fields.pszText && fields.pszText != LPSTR_TEXTCALLBACK) {
        item.text = fields.pszText;
        item.labelWidth = -1;
    }
    if (fields.mask & TVIF_IMAGE)
        item.image = fields.iImage;
    if (fields.mask & TVIF_SELECTEDIMAGE)
        item.selectedImage = fields.iSelectedImage;
    if (fields.mask & TVIF_CHILDREN)
        item.children = fields.cChildren;
    if (fields.mask & TVIF_PARAM)
        item.data = fields.lParam;
}

CTreeCtrl::Tree::Tree(CTreeCtrl* owner) : wnd(owner)
{
    // The root counts as expanded, so that row counts passed up by ChangeChildRows reach it and
    // the walks descend into the top level.
    root.handle = TVI_ROOT;
    root.state = TVIS_EXPANDED;
    measure.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
}

// Null and TVI_ROOT both give the root, so this suits parents and the deletion of everything.
// Where a real item is required, FindItem is used, which gives null for an unknown handle.
CTreeCtrl::Tree::Item* CTreeCtrl::Tree::Find(HTREEITEM handle)
{
    return handle == nullptr || handle == TVI_ROOT ? &root : FindItem(handle);
}

CTreeCtrl::Tree::Item* CTreeCtrl::Tree::FindItem(HTREEITEM handle)
{
    const auto found = items.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == items.end() ? nullptr : &found->second;
}

// The count comes from the links, from a fixed value or from the owner. In the last case the
// owner's code runs and may change the tree, so a caller must not use its item pointer afterwards
// without checking.
int CTreeCtrl::Tree::Children(Item* item)
{
    if (item->children == kChildrenAuto)
        return item->first ? 1 : 0;
    if (item->children != I_CHILDRENCALLBACK)
        return item->children;
    // An owner that does not answer gives no children.
    const HTREEITEM handle = item->handle;
    NMTVDISPINFOA info{};
    info.item.mask = TVIF_CHILDREN;
    info.item.hItem = handle;
    info.item.lParam = item->data;
    Notify(TVN_GETDISPINFO, info.hdr);
    // The answer is kept only when the owner asks for that. The item is found again by handle,
    // because the owner may have deleted it or the whole control while answering.
    if ((info.item.mask & TVIF_DI_SETITEM) && Alive())
        if (Item* asked = FindItem(handle))
            asked->children = info.item.cChildren;
    return info.item.cChildren;
}

int CTreeCtrl::Tree::ChildrenOf(HTREEITEM handle)
{
    Item* item = FindItem(handle);
    return item ? Children(item) : 0;
}

// HasButton stands last, so the styles can settle the answer before the children are looked into.
// Top-level items have room for a button only with TVS_LINESATROOT.
bool CTreeCtrl::Tree::ShowsButton(Item* item, int depth)
{
    const DWORD style = wnd->GetStyle();
    return (style & TVS_HASBUTTONS) && (depth > 0 || (style & TVS_LINESATROOT)) && HasButton(item);
}

// A change in the rows of parent's children goes up while the items on the way are expanded.
void CTreeCtrl::Tree::ChangeChildRows(Item* parent, int delta)
{
    for (Item* item = parent; item && delta; item = item->parent) {
        item->childRows += delta;
        // A collapsed item still counts its children's rows, ready for when it opens, but its
        // ancestors do not see them. Adding a child to a collapsed item raises that item's
        // childRows by 1 and nothing above it.
        if (!Expanded(item))
            break;
    }
}

// Tells whether all ancestors are expanded, not whether the row lies within the pane. The root is
// left out of the walk.
bool CTreeCtrl::Tree::IsShown(const Item* item) const
{
    for (const Item* up = item->parent; up && !IsRoot(up); up = up->parent)
        if (!Expanded(up))
            return false;
    return true;
}

int CTreeCtrl::Tree::Depth(const Item* item) const
{
    int depth = 0;
    for (const Item* up = item->parent; up && !IsRoot(up); up = up->parent)
        ++depth;
    return depth;
}

// Steps to the first child if the item is open, else to the next sibling of the item or of its
// nearest ancestor that has one. The optional depth is adjusted along the way and means nothing
// once null is returned.
CTreeCtrl::Tree::Item* CTreeCtrl::Tree::NextShown(Item* item, int* depth) const
{
    if (Expanded(item) && item->first) {
        if (depth)
            ++*depth;
        return item->first;
    }
    for (; item && !IsRoot(item); item = item->parent) {
        if (item->next)
            return item->next;
        if (depth)
            --*depth;
    }
    return nullptr;
}

// The row above is the parent for a first child; otherwise it is the deepest last open descendant
// of the previous sibling.
CTreeCtrl::Tree::Item* CTreeCtrl::Tree::PrevShown(Item* item) const
{
    if (!item->prev)
        return IsRoot(item->parent) ? nullptr : item->parent;
    Item* below = item->prev;
    while (Expanded(below) && below->last)
        below = below->last;
    return below;
}

CTreeCtrl::Tree::Item* CTreeCtrl::Tree::LastShown()
{
    Item* item = root.last;
    while (item && Expanded(item) && item->last)
        item = item->last;
    return item;
}

// Adds the rows of earlier siblings at each level, and one for each ancestor's own row. If A is
// open with two children, the second child gets 1 for its sibling and 1 for A, so row 2. The item
// should be shown, or the number matches no row.
int CTreeCtrl::Tree::RowOf(const Item* item) const
{
    int row = 0;
    for (const Item* at = item; !IsRoot(at); at = at->parent) {
        for (const Item* before = at->parent->first; before != at; before = before->next)
            row += Rows(before);
        if (!IsRoot(at->parent))
            ++row;
    }
    return row;
}

// Passes over a whole subtree when the row lies beyond it, otherwise goes down into it. If A has 3
// rows and B follows, row 3 becomes 0 at B; row 2 becomes 1 among A's children and then 0 at the
// second one. A row past the end gives null.
CTreeCtrl::Tree::Item* CTreeCtrl::Tree::ItemAtRow(int row, int* depth)
{
    int level = 0;
    Item* item = root.first;
    while (item && row >= 0) {
        const int rows = Rows(item);
        if (row >= rows) {
            row -= rows;
            item = item->next;
            continue;
        }
        if (row == 0)
            break;
        --row;
        item = item->first;
        ++level;
    }
    if (depth)
        *depth = level;
    return item;
}

HTREEITEM CTreeCtrl::Tree::Insert(const TVINSERTSTRUCTA& insert)
{
    Item* parent = Find(insert.hParent);
    if (!parent)
        return nullptr;
    // Handles come from a rising counter, so the handle of a deleted item is not given to the next
    // one.
    const HTREEITEM handle = reinterpret_cast<HTREEITEM>(++lastHandle);
    Item& item = items[lastHandle];
    item.handle = handle;
    item.parent = parent;
    CopyFields(insert.item, item);
    // Selection is not stored in the state: the caret pointer alone says which item is selected,
    // and FillItem adds the bit back.
    if (insert.item.mask & TVIF_STATE)
        item.state = insert.item.state & insert.item.stateMask & ~TVIS_SELECTED;

    // The place: first, after a sibling, in the order of the labels, or else last.
    Item* after = parent->last;
    if (insert.hInsertAfter == TVI_FIRST) {
        after = nullptr;
    } else if (insert.hInsertAfter == TVI_SORT) {
        after = nullptr;
        // Goes past labels that are equal, ignoring case, so a new item lands after its equals.
        // The children must already be in order for the place to be right.
        for (Item* sibling = parent->first; sibling && strcasecmp(sibling->text.c_str(), item.text.c_str()) <= 0;
             sibling = sibling->next)
            after = sibling;
    } else if (Item* sibling = FindItem(insert.hInsertAfter); sibling && sibling->parent == parent) {
        after = sibling;
    }
    item.prev = after;
    item.next = after ? after->next : parent->first;
    (item.prev ? item.prev->next : parent->first) = &item;
    (item.next ? item.next->prev : parent->last) = &item;
    ChangeChildRows(parent, 1);
    // An item put under a collapsed parent adds no row, so the widest row need not be measured
    // again.
    StructureChanged(IsShown(&item));
    return handle;
}

void CTreeCtrl::Tree::Delete(Item* item)
{
    // Unlinked first, so that a release hook that looks at the tree finds it whole.
    std::vector<Item*> gone;
    if (IsRoot(item)) {
        for (Item* child = root.first; child; child = child->next)
            gone.push_back(child);
        root.first = root.last = nullptr;
        root.childRows = 0;
    } else {
        // Must run while the item still has its own count: an open item with 4 rows beneath it
        // takes 5 from its parent.
        ChangeChildRows(item->parent, -Rows(item));
        (item->prev ? item->prev->next : item->parent->first) = item->next;
        (item->next ? item->next->prev : item->parent->last) = item->prev;
        gone.push_back(item);
    }
    // Indexed, because the vector grows during the loop and push_back can invalidate iterators.
    // The links inside the removed subtrees are still intact here.
    for (size_t i = 0; i < gone.size(); ++i)
        for (Item* child = gone[i]->first; child; child = child->next)
            gone.push_back(child);
    std::vector<DWORD_PTR> data;
    data.reserve(gone.size());
    // Children before their parents: the list holds parents before children.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
        Item* doomed = *it;
        // The pointer and handle kept elsewhere are cleared before the item is erased, so that
        // neither outlives it. No other item becomes the caret here.
        if (doomed == caret)
            caret = nullptr;
        if (doomed->handle == pressed)
            pressed = nullptr;
        data.push_back(static_cast<DWORD_PTR>(doomed->data));
        items.erase(reinterpret_cast<std::uintptr_t>(doomed->handle));
    }
    if (!gone.empty())
        StructureChanged();
    // Called last, with values copied beforehand, since the hook may run the owner's code and the
    // items no longer exist.
    if (release)
        for (const DWORD_PTR value : data)
            release(value);
}

void CTreeCtrl::Tree::FillItem(const Item* item, int children, TVITEMA& out) const
{
    // Everything but the text, so that the owner may hand the fields back with TVM_SETITEMA.
    out = TVITEMA{};
    if (!item)
        return;
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    out.hItem = item->handle;
    out.state = item->state | (item == caret ? TVIS_SELECTED : 0);
    out.stateMask = 0xFFFF;
    out.iImage = item->image;
    out.iSelectedImage = item->selectedImage;
    out.cChildren = children;
    out.lParam = item->data;
}

bool CTreeCtrl::Tree::GetItem(TVITEMA& out)
{
    // Asked before the item is looked up, because the owner's answer may delete it.
    const int children = (out.mask & TVIF_CHILDREN) ? ChildrenOf(out.hItem) : 0;
    const Item* item = FindItem(out.hItem);
    if (!item)
        return false;
    TVITEMA all;
    FillItem(item, children, all);
    if (out.mask & TVIF_TEXT) {
        if (!out.pszText || out.cchTextMax <= 0)
            return false;
        // One place is kept for the terminator: a buffer of 5 receives "Fold" from "Folder".
        const size_t length = std::min(item->text.size(), static_cast<size_t>(out.cchTextMax) - 1);
        std::memcpy(out.pszText, item->text.data(), length);
        out.pszText[length] = '\0';
    }
    if (out.mask & TVIF_IMAGE)
        out.iImage = all.iImage;
    if (out.mask & TVIF_SELECTEDIMAGE)
        out.iSelectedImage = all.iSelectedImage;
    if (out.mask & TVIF_CHILDREN)
        out.cChildren = all.cChildren;
    if (out.mask & TVIF_PARAM)
        out.lParam = all.lParam;
    if (out.mask & TVIF_STATE)
        out.state = all.state & out.stateMask;
    return true;
}

bool CTreeCtrl::Tree::SetItem(const TVITEMA& fields)
{
    Item* item = FindItem(fields.hItem);
    if (!item)
        return false;
    CopyFields(fields, *item);
    const int rowsBefore = Rows(item);
    if (fields.mask & TVIF_STATE) {
        // The selected bit is masked out, so selection cannot be changed by way of the item's
        // state.
        const UINT mask = fields.stateMask & ~TVIS_SELECTED;
        item->state = (item->state & ~mask) | (fields.state & mask);
        // Expanded or collapsed without notifications.
        ChangeChildRows(item->parent, Rows(item) - rowsBefore);
    }
    StructureChanged((fields.mask & TVIF_TEXT) || Rows(item) != rowsBefore);
    return true;
}

void CTreeCtrl::Tree::Sort(Item* parent, const TVSORTCB* sort)
{
    std::vector<Item*> children;
    for (Item* child = parent->first; child; child = child->next)
        children.push_back(child);
    // Stable, and safe with a comparison that is not a strict order.
    if (sort)
        std::stable_sort(children.begin(), children.end(), [sort](const Item* a, const Item* b) {
            return sort->lpfnCompare(a->data, b->data, sort->lParam) < 0;
        });
    else
        std::stable_sort(children.begin(), children.end(),
                         [](const Item* a, const Item* b) { return strcasecmp(a->text.c_str(), b->text.c_str()) < 0; });
    Item* previous = nullptr;
    for (Item* child : children) {
        child->prev = previous;
        (previous ? previous->next : parent->first) = child;
        previous = child;
    }
    if (previous)
        previous->next = nullptr;
    parent->last = previous;
    StructureChanged(false);
}

HTREEITEM CTreeCtrl::Tree::NextItem(HTREEITEM handle, UINT code)
{
    Item* item = FindItem(handle);
    Item* result = nullptr;
    switch (code) {
    case TVGN_ROOT:
        result = root.first;
        break;
    case TVGN_CARET:
        result = caret;
        break;
    case TVGN_FIRSTVISIBLE: {
        int depth = 0;
        result = TopItem(&depth);
        break;
    }
    case TVGN_LASTVISIBLE:
        result = LastShown();
        break;
    case TVGN_CHILD:
        if (Item* parent = Find(handle))
            result = parent->first;
        break;
    case TVGN_NEXT:
        result = item ? item->next : nullptr;
        break;
    case TVGN_PREVIOUS:
        result = item ? item->prev : nullptr;
        break;
    case TVGN_PARENT:
        result = item && !IsRoot(item->parent) ? item->parent : nullptr;
        break;
    case TVGN_NEXTVISIBLE:
        result = item && IsShown(item) ? NextShown(item) : nullptr;
        break;
    default:
        break;
    }
    return result ? result->handle : nullptr;
}

// The rows or their widths may have changed: what is in view is found again and the
// control is painted when the queue runs empty, once for any number of changes. The widest
// row is measured again only when rows in view may have come, gone or changed their label.
void CTreeCtrl::Tree::StructureChanged(bool widths)
{
    // The cached top item may have been deleted or moved to another row, so TopItem has to look it
    // up again from the row number.
    topItem = nullptr;
    // PaintRows compares this counter before and after asking the owner, to learn whether the rows
    // it gathered still hold.
    ++viewChanges;
    if (widths)
        extentKnown = false;
    PaintLater();
}

void CTreeCtrl::Tree::PaintLater()
{
    if (wnd->GetSafeHwnd()) {
        // No erasing is needed, since PaintRows fills both the rows and the empty pane below them.
        wnd->Invalidate(FALSE);
        paintPending = true;
    }
}
