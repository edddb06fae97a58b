/*
 * Scrolls the tree with the arrows, track and thumb of its bars, with scroll messages, the wheel
 * and EnsureVisible, and checks which row ends up on top. After most moves the shown pixels are
 * compared with those of a full repaint, so a scroll that leaves stale rows behind is caught. Held
 * buttons depend on timers, so those tests pump for a set time instead of until idle. Row counts
 * and pixel positions follow from the 200-pixel pane, its 16-pixel bars and 18-pixel rows.
 */
#include "tests/platform/afx/TreeFixture.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/WndDC.h"

#include <string>
#include <vector>

namespace {
constexpr int kBar = 16;
// 200 / 18 = 11.1, so the twelfth row shows only in part and does not count.
constexpr int kPage = 11;  // whole rows of the 200-pixel pane

// A hundred items "Item 000" to "Item 099": the pane shows eleven of them and a scroll bar.
struct ScrollTest : TreeTest {
    std::vector<HTREEITEM> items;

    void SetUp() override
    {
        TreeTest::SetUp();
        for (int i = 0; i < 100; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "Item %03d", i);
            items.push_back(Add(text));
        }
        PumpUntilIdle();
    }

    // A screen point in the middle of the vertical bar, y pixels below the top of the pane.
    CPoint Bar(int y) const { return OnScreen(CPoint(kWidth - kBar / 2, y)); }
};

TEST_F(ScrollTest, ArrowsScrollALineAndRepeatWhileHeld)
{
    Click(Bar(kHeight - 4));
    EXPECT_EQ(TopRow(), 1);
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));

    // Held: a line at once, then after 400 ms one every 50 ms, until the release.
    Screen().ButtonDown(InputEvent::Left, Bar(kHeight - 4));
    PumpFor(650);
    // From row 1: one line at once makes 2, then six repeats at 400, 450, 500, 550, 600 and 650 ms
    // make 8.
    EXPECT_EQ(TopRow(), 8);
    Screen().ButtonUp(InputEvent::Left, Bar(kHeight - 4));
    // Long enough for many more repeats, had the release not ended them.
    PumpFor(1000);
    EXPECT_EQ(TopRow(), 8);
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));

    Click(Bar(4));
    EXPECT_EQ(TopRow(), 7);
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));
}

TEST_F(ScrollTest, TheTrackPagesUntilTheThumbIsUnderThePointer)
{
    // Two pixels above the lower arrow: the end of the track, well below the thumb.
    Click(Bar(kHeight - kBar - 2));
    EXPECT_EQ(TopRow(), kPage);
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));

    const CPoint pointer(kWidth - kBar / 2, kHeight / 2 + 20);
    // The colour of the bare track is taken first, to tell later that the thumb covers the point.
    const COLORREF track = PixelAt(pointer);
    Screen().ButtonDown(InputEvent::Left, OnScreen(pointer));
    // With the thumb of the drag test below, the paging should end at row 55: 55 * 150 / 89 is
    // about 93 pixels down the track, so the thumb spans about y 109 to 127 and covers 120.
    PumpFor(3000);
    Screen().ButtonUp(InputEvent::Left, OnScreen(pointer));
    PumpUntilIdle();
    EXPECT_GT(TopRow(), kPage);
    EXPECT_LT(TopRow(), 100 - kPage);
    EXPECT_NE(PixelAt(pointer), track);  // the thumb got there and stopped
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));
}

TEST_F(ScrollTest, TheThumbFollowsTheDrag)
{
    // The thumb: 18 pixels of the 168-pixel track at its top, worth 89 rows over 150 pixels.
    const CPoint grab = Bar(kBar + 9);
    Screen().ButtonDown(InputEvent::Left, grab);
    // The 30 pixels sideways leave the 16-pixel bar, yet the drag goes on. 75 of the 150 pixels
    // are half of 89 rows, 44.5, rounded to 45.
    Screen().MouseMove(CPoint(grab.x + 30, grab.y + 75));  // sideways does not matter
    PumpUntilIdle();
    EXPECT_EQ(TopRow(), 45);
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));
    Screen().MouseMove(CPoint(grab.x, grab.y + 500));
    PumpUntilIdle();
    EXPECT_EQ(TopRow(), 100 - kPage);
    Screen().ButtonUp(InputEvent::Left, CPoint(grab.x, grab.y + 500));
    // After the release the pointer moves back without taking the thumb along.
    Screen().MouseMove(CPoint(grab.x, grab.y));
    PumpUntilIdle();
    EXPECT_EQ(TopRow(), 100 - kPage);
    EXPECT_EQ(Tree().GetFirstVisibleItem(), items[100 - kPage]);
}

TEST_F(ScrollTest, ScrollMessagesAndTheWheel)
{
    struct Case {
        UINT code;
        int position;
        int top;
    };
    // Each case starts from the row the one before it left: 0, 1, 12, 11, 0 and so on. Moves
    // beyond either end stay at row 0 or 89, and the position matters for SB_THUMBPOSITION alone.
    const Case cases[] = {
        {SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 1 + kPage}, {SB_LINEUP, 0, kPage},       {SB_PAGEUP, 0, 0},
        {SB_LINEUP, 0, 0},   {SB_THUMBPOSITION, 40, 40},  {SB_BOTTOM, 0, 100 - kPage}, {SB_LINEDOWN, 0, 100 - kPage},
        {SB_TOP, 0, 0},
    };
    for (const Case& c : cases) {
        View().SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<int>(c.code), c.position));
        EXPECT_EQ(TopRow(), c.top) << c.code;
    }
    PumpUntilIdle();
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));

    // Three rows a notch, towards the user going down.
    Screen().Wheel(OnScreen(CPoint(50, 50)), -2);
    PumpUntilIdle();
    // Two notches of three rows; one notch back then leaves 3.
    EXPECT_EQ(TopRow(), 6);
    Screen().Wheel(OnScreen(CPoint(50, 50)), 1);
    PumpUntilIdle();
    EXPECT_EQ(TopRow(), 3);
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));
}

TEST_F(ScrollTest, EnsureVisibleExpandsTheParentsTopDownAndScrollsTheItemIntoView)
{
    const HTREEITEM first = Add("first", items[60]);
    const HTREEITEM second = Add("second", first);
    const HTREEITEM deep = Add("deep", second);
    PumpUntilIdle();

    // With the outermost parent refused, the call fails and neither expands nor scrolls anything.
    View().refuseExpanding = true;
    EXPECT_FALSE(Tree().EnsureVisible(deep));
    EXPECT_EQ(Tree().GetItemState(items[60], TVIS_EXPANDED), 0u);
    EXPECT_EQ(TopRow(), 0);

    View().refuseExpanding = false;
    View().notices.clear();
    EXPECT_TRUE(Tree().EnsureVisible(deep));
    std::vector<HTREEITEM> expanded;
    for (const Notice& notice : View().notices)
        if (notice.code == TVN_ITEMEXPANDING)
            expanded.push_back(notice.newItem);
    // The order matters: each parent must be open before the next one inside it has a row.
    EXPECT_EQ(expanded, (std::vector<HTREEITEM>{items[60], first, second}));
    CRect r;
    ASSERT_TRUE(Tree().GetItemRect(deep, &r, FALSE));
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, kPage * CTreeCtrl::kRowHeight);
    // The hit test must agree with the rectangle after the scroll.
    EXPECT_EQ(Tree().HitTest(CPoint(5, r.top + 5)), deep);
    PumpUntilIdle();
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));
}

using LargeTreeTest = TreeTest;

TEST_F(LargeTreeTest, AHundredThousandItemsScrollAndDraw)
{
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 100000; ++i)
        items.push_back(Add(("Folder " + std::to_string(i)).c_str()));
    PumpUntilIdle();
    Tree().SelectItem(items[0]);
    Screen().Key(VK_END);
    PumpUntilIdle();
    EXPECT_EQ(Tree().GetSelectedItem(), items.back());
    EXPECT_EQ(TopRow(), 100000 - kPage);
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));

    // The thumb from the bottom to the middle of the track: the middle of the tree.
    const CPoint bottom = OnScreen(CPoint(kWidth - kBar / 2, kHeight - kBar - 4));
    // In proportion the thumb would be far below one pixel high (168 * 11 / 100000), so it has a
    // least size; these points reckon with 8 pixels. That leaves 160 pixels of travel, and half of
    // it is 80.
    const CPoint middle(bottom.x, bottom.y - (kHeight - 2 * kBar - 8) / 2);
    Screen().ButtonDown(InputEvent::Left, bottom);
    Screen().MouseMove(middle);
    Screen().ButtonUp(InputEvent::Left, middle);
    PumpUntilIdle();
    // One pixel of travel is worth about 625 rows (99989 / 160), so the tolerance is little more
    // than a pixel.
    EXPECT_NEAR(TopRow(), 50000, 700);
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));
    // The selection far below comes back into view with the key.
    Screen().Key(VK_PRIOR);
    PumpUntilIdle();
    // A page key moves ten rows, one less than the page: from 99999 to 99989.
    EXPECT_EQ(Tree().GetSelectedItem(), items[100000 - kPage]);
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));
}

using WideTest = TreeTest;

TEST_F(WideTest, ALongLabelBringsTheHorizontalBarWhichMovesTheRows)
{
    const HTREEITEM item = Add("A label much too long to be shown whole in a narrow pane of the tree");
    PumpUntilIdle();
    CRect before;
    Tree().GetItemRect(item, &before, TRUE);
    ASSERT_GT(before.right, kWidth);
    // One row: no vertical bar, the horizontal one takes the whole width; its right arrow.
    const CPoint arrow(kWidth - kBar / 2, kHeight - kBar / 2);
    EXPECT_EQ(PixelAt(arrow), GetSysColor(COLOR_BTNTEXT));
    const CPoint rightArrow = OnScreen(arrow);

    Click(rightArrow);
    CRect after;
    Tree().GetItemRect(item, &after, TRUE);
    // One click on the arrow moves the rows by 8 pixels.
    EXPECT_EQ(after.left, before.left - 8);
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));

    View().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0));
    PumpUntilIdle();
    Tree().GetItemRect(item, &after, TRUE);
    // At the far end the label's right edge meets the pane's, with no vertical bar taking space
    // from it.
    EXPECT_EQ(after.right, kWidth);
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));
}
}
