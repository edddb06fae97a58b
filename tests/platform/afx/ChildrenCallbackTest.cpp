#include "tests/platform/afx/TreeFixture.h"

#include "platform/window/MessageLoop.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Forty items whose children counts their owner gives when asked: the odd ones have children.
struct ChildrenCallbackTest : TreeTest {
    std::vector<HTREEITEM> items;
    bool keep = true;  // answer with TVIF_DI_SETITEM

    void SetUp() override
    {
        TreeTest::SetUp();
        View().onDispInfo = [this](NMTVDISPINFOA& info) {
            EXPECT_EQ(info.item.mask & TVIF_CHILDREN, TVIF_CHILDREN);
            info.item.cChildren = static_cast<int>(info.item.lParam % 2);
            if (keep)
                info.item.mask |= TVIF_DI_SETITEM;
        };
        for (int i = 0; i < 40; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "Item %02d", i);
            items.push_back(Add(text, TVI_ROOT, I_CHILDRENCALLBACK, i));
        }
    }

    std::vector<HTREEITEM> Asked()
    {
        std::vector<HTREEITEM> asked;
        for (const Notice& notice : View().notices)
            if (notice.code == TVN_GETDISPINFO)
                asked.push_back(notice.newItem);
        return asked;
    }
    std::vector<HTREEITEM> Items(int from, int to) const
    {
        return std::vector<HTREEITEM>(items.begin() + from, items.begin() + to);
    }
    // The vertical stroke of a collapsed item's plus.
    bool ShowsPlus(HTREEITEM item)
    {
        CRect label;
        EXPECT_TRUE(Tree().GetItemRect(item, &label, TRUE));
        return PixelAt(CPoint(label.left - 19 - 9, label.top + 7)) == RGB(0, 0, 0);
    }
};

// The twelve rows that touch the pane are asked for, once each when the answer is kept, and
// the rows that scrolling brings into view then.
TEST_F(ChildrenCallbackTest, OnlyTheRowsDrawnAreAskedForAndAKeptAnswerOnlyOnce)
{
    PumpUntilIdle();
    EXPECT_EQ(Asked(), Items(0, 12));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(ShowsPlus(items[i]), i % 2 == 1) << i;

    View().notices.clear();
    Repainted();
    EXPECT_TRUE(Tree().ItemHasChildren(items[1]));
    EXPECT_FALSE(Tree().ItemHasChildren(items[2]));
    EXPECT_TRUE(Asked().empty());

    for (int i = 0; i < 5; ++i)
        Tree().SendMessage(WM_VSCROLL, SB_LINEDOWN);
    PumpUntilIdle();
    EXPECT_EQ(Asked(), Items(12, 17));
    for (int i = 12; i < 16; ++i)
        EXPECT_EQ(ShowsPlus(items[i]), i % 2 == 1) << i;
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));
}

TEST_F(ChildrenCallbackTest, AnAnswerNotKeptIsAskedForEachTime)
{
    keep = false;
    PumpUntilIdle();
    View().notices.clear();
    Repainted();
    EXPECT_EQ(Asked(), Items(0, 12));

    View().notices.clear();
    EXPECT_TRUE(Tree().ItemHasChildren(items[3]));
    EXPECT_TRUE(Tree().ItemHasChildren(items[3]));
    EXPECT_EQ(Tree().GetItemData(items[3]), 3u);
    EXPECT_EQ(Asked(), (std::vector<HTREEITEM>{items[3], items[3]}));
}

// An item never drawn is asked for before the notifications that carry it, and its count
// decides whether Right expands it.
TEST_F(ChildrenCallbackTest, NotificationsAndKeysUseTheAskedCount)
{
    PumpUntilIdle();
    std::vector<int> counts;
    View().onNotify = [&](UINT code, const NMTREEVIEWA& info) {
        if (code == TVN_SELCHANGED || code == TVN_ITEMEXPANDING)
            counts.push_back(info.itemNew.cChildren);
    };
    // Items below those drawn before, so that no answer was kept for them.
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        keep = kept;
        for (const int i : kept ? std::vector<int>{30, 33} : std::vector<int>{36, 39}) {
            View().notices.clear();
            counts.clear();
            Tree().SelectItem(items[i]);
            Screen().Key(VK_RIGHT);
            PumpUntilIdle();
            const std::vector<Notice>& notices = View().notices;
            const auto changing = std::find_if(notices.begin(), notices.end(),
                                               [](const Notice& n) { return n.code == TVN_SELCHANGING; });
            EXPECT_TRUE(std::any_of(notices.begin(), changing, [&](const Notice& n) {
                return n.code == TVN_GETDISPINFO && n.newItem == items[i];
            })) << i;
            const bool expands = i % 2 == 1;
            EXPECT_EQ(counts, (expands ? std::vector<int>{1, 1} : std::vector<int>{0}));
            EXPECT_EQ(Tree().GetItemState(items[i], TVIS_EXPANDED), expands ? TVIS_EXPANDED : 0u);
        }
    }
}

// An owner that changes the tree while it answers during a paint, removing the very item it
// is asked about: what is drawn in the end is the tree as it is then.
TEST_F(ChildrenCallbackTest, AnAnswerThatChangesTheTreeDuringAPaint)
{
    View().onDispInfo = [this](NMTVDISPINFOA& info) {
        info.item.cChildren = 1;
        info.item.mask |= TVIF_DI_SETITEM;
        if (info.item.hItem == items[1]) {
            Tree().DeleteItem(items[1]);
            Tree().DeleteItem(items[2]);
        }
    };
    PumpUntilIdle();
    EXPECT_EQ(Tree().GetCount(), 38u);
    EXPECT_EQ(Tree().GetNextVisibleItem(items[0]), items[3]);
    for (const int i : {0, 3, 4, 12})
        EXPECT_TRUE(ShowsPlus(items[i])) << i;
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));
}

}
