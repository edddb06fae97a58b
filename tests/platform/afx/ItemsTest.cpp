/*
 * Tests the tree control's items: their lifetime, order, fields and navigation. An item carries a
 * data value that its owner may use as a pointer, and the callback given to SetItemDataRelease
 * gets that value when the item goes, whether by deletion or with the window. The tests build
 * small trees with Add, act on them through Tree(), and answer the tree's notifications through
 * View().onNotify.
 */
#include "tests/platform/afx/TreeFixture.h"

#include "platform/window/MessageLoop.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {
using ItemsTest = TreeTest;

TEST_F(ItemsTest, LeavingItemsAreReleasedChildrenFirstAndTheirHandlesNeverComeBack)
{
    std::vector<DWORD_PTR> released;
    // The last number in each Add below is the item's data, so this list records the order in
    // which items go.
    Tree().SetItemDataRelease([&](DWORD_PTR data) { released.push_back(data); });
    const HTREEITEM a = Add("A", TVI_ROOT, -2, 1);
    const HTREEITEM a1 = Add("A1", a, -2, 11);
    Add("A11", a1, -2, 111);
    Add("A2", a, -2, 12);
    const HTREEITEM b = Add("B", TVI_ROOT, -2, 2);
    Tree().SelectItem(a1);

    EXPECT_TRUE(Tree().DeleteItem(a));
    ASSERT_EQ(released.size(), 4u);
    // Gives the position of a value in the release order. Only child before parent is required;
    // the order of the siblings 11 and 12 is left open.
    auto at = [&](DWORD_PTR value) { return std::find(released.begin(), released.end(), value) - released.begin(); };
    EXPECT_LT(at(111), at(11));
    EXPECT_LT(at(11), at(1));
    EXPECT_LT(at(12), at(1));
    // The selected A1 went with its parent, and the selection is cleared rather than passed on to
    // B.
    EXPECT_EQ(Tree().GetSelectedItem(), nullptr);
    EXPECT_EQ(Tree().GetCount(), 1u);

    // A stale handle finds nothing, and new items get new handles.
    EXPECT_FALSE(Tree().DeleteItem(a1));
    EXPECT_EQ(Tree().GetItemText(a1), CString());
    EXPECT_FALSE(Tree().ItemHasChildren(a));
    const std::set<HTREEITEM> old{a, a1, b};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(old.count(Add("new")), 0u);

    released.clear();
    EXPECT_TRUE(Tree().DeleteAllItems());
    // B and the five new items.
    EXPECT_EQ(released.size(), 6u);
    EXPECT_EQ(Tree().GetRootItem(), nullptr);
    PumpUntilIdle();
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));

    // The window's end releases what is left.
    released.clear();
    Add("C", TVI_ROOT, -2, 3);
    Add("C1", Tree().GetRootItem(), -2, 31);
    // Destroying the parent window takes the tree with it, and here too the child's 31 comes
    // before the parent's 3.
    m_parent.DestroyWindow();
    EXPECT_EQ(released, (std::vector<DWORD_PTR>{31, 3}));
}

// A few hundred folders, each filled with records of its own when first expanded: at the
// window's end every record is gone (the sanitizers' leak check sees the rest).
TEST_F(ItemsTest, AFilledAndExpandedTreeLeavesNothingBehind)
{
    int live = 0;
    // Counts itself in and out of live. Records are handled by pointer only: a copy would not be
    // counted when made, yet would lower the count when destroyed.
    struct Record {
        std::string path;
        int* live;
        Record(std::string p, int* l) : path(std::move(p)), live(l) { ++*live; }
        ~Record() { --*live; }
    };
    auto add = [&](HTREEITEM parent, const std::string& name) {
        // From here on the item owns the record, and the release callback deletes it.
        return Add(name.c_str(), parent, 1, reinterpret_cast<LPARAM>(new Record(name, &live)));
    };
    Tree().SetItemDataRelease([](DWORD_PTR data) { delete reinterpret_cast<Record*>(data); });
    View().onNotify = [&](UINT code, const NMTREEVIEWA& info) {
        // The children are added while the expansion is being announced, in time to be shown by
        // it. Without the TVIS_EXPANDEDONCE test, expanding a folder again would add three more.
        if (code == TVN_ITEMEXPANDING && !(info.itemNew.state & TVIS_EXPANDEDONCE))
            for (int i = 0; i < 3; ++i)
                add(info.itemNew.hItem, reinterpret_cast<Record*>(info.itemNew.lParam)->path + "/" + std::to_string(i));
    };
    for (int i = 0; i < 100; ++i)
        add(TVI_ROOT, "folder" + std::to_string(i));
    for (HTREEITEM item = Tree().GetRootItem(); item; item = Tree().GetNextSiblingItem(item))
        Tree().Expand(item, TVE_EXPAND);
    Tree().Expand(Tree().GetChildItem(Tree().GetRootItem()), TVE_EXPAND);
    PumpUntilIdle();
    // 100 folders, 3 children in each, and 3 more below the first child of the first folder: 100 +
    // 300 + 3 = 403.
    EXPECT_EQ(Tree().GetCount(), 403u);
    EXPECT_EQ(live, 403);
    m_parent.DestroyWindow();
    EXPECT_EQ(live, 0);
}

int ByDataDescending(LPARAM a, LPARAM b, LPARAM sortValue)
{
    EXPECT_EQ(sortValue, 42);
    // A negative result puts a first, so the larger data value leads: y with 3, z with 2, x with
    // 1.
    return a > b ? -1 : a < b ? 1 : 0;
}

TEST_F(ItemsTest, FieldsOrderAndNavigation)
{
    const HTREEITEM parent = Add("Parent", TVI_ROOT, 1, 5);
    const HTREEITEM x = Add("x", parent, -2, 1);
    const HTREEITEM y = Add("y", parent, -2, 3);
    const HTREEITEM z = Add("z", parent, -2, 2);
    const HTREEITEM other = Add("Other");

    TVSORTCB sort{parent, ByDataDescending, 42};
    EXPECT_TRUE(Tree().SortChildrenCB(&sort));
    EXPECT_EQ(Tree().GetChildItem(parent), y);
    EXPECT_EQ(Tree().GetNextSiblingItem(y), z);
    EXPECT_EQ(Tree().GetNextSiblingItem(z), x);
    EXPECT_EQ(Tree().GetNextSiblingItem(x), nullptr);
    EXPECT_EQ(Tree().GetPrevSiblingItem(z), y);
    EXPECT_EQ(Tree().GetParentItem(z), parent);
    EXPECT_EQ(Tree().GetParentItem(parent), nullptr);
    EXPECT_EQ(Tree().GetRootItem(), parent);
    EXPECT_EQ(Tree().GetNextSiblingItem(parent), other);
    // Collapsed: the children are not among the visible items.
    EXPECT_EQ(Tree().GetNextVisibleItem(parent), other);
    EXPECT_EQ(Tree().GetNextItem(nullptr, TVGN_LASTVISIBLE), other);

    // At a selection the owner marks the folder as filled, handing the notification's item
    // back with one more state: nothing else changes, and it is not expanded.
    View().onNotify = [&](UINT code, const NMTREEVIEWA& info) {
        if (code != TVN_SELCHANGED)
            return;
        EXPECT_EQ(info.itemNew.cChildren, 1);
        // A copy of the notification's item, so the fields already in its mask are written back
        // along with the new state bit. The checks below make sure that text and data survive
        // this.
        TVITEMA item = info.itemNew;
        item.mask |= TVIF_STATE;
        item.state |= TVIS_EXPANDEDONCE;
        item.stateMask |= TVIS_EXPANDEDONCE;
        EXPECT_TRUE(Tree().SetItem(&item));
    };
    Tree().SelectItem(parent);
    EXPECT_EQ(Tree().GetItemState(parent, TVIS_EXPANDED | TVIS_EXPANDEDONCE | TVIS_SELECTED),
              TVIS_EXPANDEDONCE | TVIS_SELECTED);
    EXPECT_EQ(Tree().GetItemText(parent), CString("Parent"));
    EXPECT_EQ(Tree().GetItemData(parent), 5u);
    View().onNotify = nullptr;

    // Children counts: as given, or whether there are children.
    const HTREEITEM marked = Add("Marked", TVI_ROOT, 1);
    const HTREEITEM plain = Add("Plain");
    // Marked was given a count of 1 and is believed without having a child, while Plain answers by
    // the children it really has.
    EXPECT_TRUE(Tree().ItemHasChildren(marked));
    EXPECT_FALSE(Tree().ItemHasChildren(plain));
    Add("child", plain);
    EXPECT_TRUE(Tree().ItemHasChildren(plain));
    EXPECT_FALSE(Tree().Expand(x, TVE_EXPAND));  // nothing to expand

    EXPECT_EQ(Tree().GetItemText(other), CString("Other"));
    EXPECT_EQ(Tree().GetItemData(y), 3u);
    char small[3];
    TVITEMA text{};
    text.mask = TVIF_TEXT | TVIF_HANDLE;
    text.hItem = parent;
    text.pszText = small;
    // Three bytes hold two characters and the closing zero, so "Parent" is cut to "Pa".
    text.cchTextMax = sizeof small;
    EXPECT_TRUE(Tree().GetItem(&text));
    EXPECT_STREQ(small, "Pa");
    EXPECT_EQ(Tree().GetImageList(TVSIL_NORMAL), m_images);
}
}
