// The inside of CTreeCtrl, shared by its files: the items, the rows they show, what is in
// view, and the state of the mouse and the keyboard. Not for use outside the control.
#pragma once

#include "platform/afx/TreeCtrl.h"

#include <string>
#include <unordered_map>
#include <vector>

struct CTreeCtrl::Tree {
    // Children counts: as given with TVIF_CHILDREN, or taken from the children there are.
    static constexpr int kChildrenAuto = -2;
    // Repeats a held scroll bar arrow or track; far from the numbers the system's own timers use.
    static constexpr UINT_PTR kRepeatTimer = 0x7EE5;

    struct Item {
        HTREEITEM handle = nullptr;
        Item* parent = nullptr;
        Item* first = nullptr;
        Item* last = nullptr;
        Item* prev = nullptr;
        Item* next = nullptr;
        std::string text;
        int image = 0;
        int selectedImage = 0;
        int children = kChildrenAuto;
        UINT state = 0;  // TVIS_SELECTED is the caret's, never stored
        LPARAM data = 0;
        int childRows = 0;    // rows the children show while this item is expanded
        int labelWidth = -1;  // measured when first needed
    };

    // The parts of a scroll bar, in client coordinates.
    struct BarParts {
        CRect bar;
        CRect lower;  // the arrow at the top or the left
        CRect higher;
        CRect track;
        CRect thumb;  // empty when there is no room for it
    };

    enum class Part { None, Lower, Higher, PageLower, PageHigher, Thumb };

    explicit Tree(CTreeCtrl* wnd);

    // Items.
    Item* Find(HTREEITEM handle);      // TVI_ROOT and null give the root
    Item* FindItem(HTREEITEM handle);  // real items only
    static bool Expanded(const Item* item) { return (item->state & TVIS_EXPANDED) != 0; }
    static int Rows(const Item* item) { return 1 + (Expanded(item) ? item->childRows : 0); }
    bool IsRoot(const Item* item) const { return item == &root; }
    // The children count, as given or from the children there are. A count given as
    // I_CHILDRENCALLBACK is asked of the owner (TVN_GETDISPINFO), which may change the tree
    // while it answers: a caller that goes on with the item finds it again by its handle.
    int Children(Item* item);
    int ChildrenOf(HTREEITEM handle);  // 0 for no item
    bool HasButton(Item* item) { return Children(item) != 0; }
    // Whether the item's row at this depth shows a button; asks for the count only then.
    bool ShowsButton(Item* item, int depth);
    void ChangeChildRows(Item* parent, int delta);
    bool IsShown(const Item* item) const;  // every ancestor expanded
    int Depth(const Item* item) const;
    Item* NextShown(Item* item, int* depth = nullptr) const;
    Item* PrevShown(Item* item) const;
    Item* LastShown();
    int RowOf(const Item* item) const;  // of a shown item
    Item* ItemAtRow(int row, int* depth = nullptr);
    HTREEITEM Insert(const TVINSERTSTRUCTA& insert);
    void Delete(Item* item);  // the root: every item
    // The fields that the mask names, but the state.
    static void CopyFields(const TVITEMA& fields, Item& item);
    // Every field but the text; children is the item's count, already asked for.
    void FillItem(const Item* item, int children, TVITEMA& out) const;
    bool GetItem(TVITEMA& item);
    bool SetItem(const TVITEMA& item);
    // By the callback of sort, or by the labels without it.
    void Sort(Item* parent, const TVSORTCB* sort);
    HTREEITEM NextItem(HTREEITEM handle, UINT code);
    void StructureChanged(bool widths = true);
    void PaintLater();

    // Notifications, expansion and selection; false when refused or impossible.
    LRESULT Notify(UINT code, NMHDR& hdr);
    // The items' counts are asked for first; the caller finds its items again afterwards.
    LRESULT NotifyTree(UINT code, UINT action, const Item* oldItem, const Item* newItem);
    bool Alive() const;
    bool Expand(Item* item, UINT code, bool byUser);
    bool SelectCaret(Item* item, UINT cause);
    bool EnsureShown(Item* item);

    // Geometry and drawing.
    int Offset(int depth) const;
    int IconWidth() const;
    int LabelWidth(Item* item);
    int LabelLeft(int depth) const { return Offset(depth) + IconWidth(); }
    void Layout();
    int ViewRows() const;  // rows that touch the pane, the last maybe in part
    // Along one scroll bar: in rows for the vertical one, in pixels for the horizontal one.
    int Page(bool vertical) const;
    int Total(bool vertical) const;
    int Position(bool vertical) const { return vertical ? top : left; }
    void ScrollAlong(bool vertical, int position);
    Item* TopItem(int* depth);
    BarParts Parts(bool vertical) const;
    void PaintAll();
    bool Drawable() const { return !paintPending && wnd->IsWindowVisible(); }
    void PaintRows(int fromY, int toY);
    void PaintRow(CDC& dc, Item* item, int depth, int y, bool button);
    void PaintBars();
    void PaintItem(Item* item);
    void PaintFrom(Item* item);
    void ScrollTo(int top, int left);
    void ScrollRows(int delta) { ScrollTo(top + delta, left); }
    void MakeRowVisible(Item* item);  // of a shown item
    UINT HitTest(CPoint point, Item** hit);

    // Input.
    void OnButtonDown(CPoint point, bool doubleClick);
    void OnButtonUp();
    void OnMouseMove(CPoint point);
    void OnKeyDown(UINT key);
    void OnChar(char character);
    void OnRepeat();
    void OnScrollMessage(bool vertical, UINT code, UINT position);
    void EndTracking();
    void ActOnPart();

    CTreeCtrl* wnd;
    Item root;
    std::unordered_map<std::uintptr_t, Item> items;
    std::uintptr_t lastHandle = 0;
    Item* caret = nullptr;
    HIMAGELIST imageList = nullptr;
    std::function<void(DWORD_PTR)> release;
    CDC measure;  // for label widths

    // What is in view: the first row, the pixels scrolled to the left, and the layout.
    int top = 0;
    int left = 0;
    Item* topItem = nullptr;  // the item of row top, kept while nothing changes
    int topDepth = 0;
    bool extentKnown = false;
    int extent = 0;  // the widest row's right edge
    int contentWidth = 0;
    int contentHeight = 0;
    // Counts the changes of the rows in view, of their items or of their order, so that a
    // paint that had to ask the owner notices what the owner changed meanwhile.
    unsigned viewChanges = 0;
    bool verticalBar = false;
    bool horizontalBar = false;
    // The whole control is to be painted when the queue runs empty: drawing parts of it
    // before then would be done twice.
    bool paintPending = false;

    // The mouse: a click on an item waits for its release, a scroll bar part is held.
    bool clickPending = false;
    HTREEITEM pressed = nullptr;
    Part held = Part::None;
    bool heldVertical = true;
    CPoint pointer;
    int thumbGrab = 0;  // pointer minus thumb start along the bar
    int wheelRest = 0;

    // Incremental search.
    std::string prefix;
    DWORD lastCharTime = 0;
};
