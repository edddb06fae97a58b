/*
 * Clicks on a tree control and checks the notices its owner receives, the state of the items and
 * the pixels drawn. A test adds items, pumps until they are laid out, and takes its points from
 * the label rectangles. The notices pile up in View().notices, so a test clears them before the
 * step it wants to look at. Through onNotify and refuseExpanding a test plays the owner that fills
 * a folder late or forbids a change.
 */
#include "tests/platform/afx/TreeFixture.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/WndDC.h"

namespace {
using MouseTest = TreeTest;

TEST_F(MouseTest, ClickOnALabelIsReportedBeforeItSelectsTheItem)
{
    const HTREEITEM a = Add("Alpha");
    const HTREEITEM b = Add("Beta");
    PumpUntilIdle();

    Click(LabelPoint(b));
    EXPECT_EQ(Codes(), (std::vector<UINT>{NM_CLICK, TVN_SELCHANGING, TVN_SELCHANGED}));
    const Notice& changed = View().notices.back();
    EXPECT_EQ(changed.action, TVC_BYMOUSE);
    // Nothing was selected before the first click, so there is no old item.
    EXPECT_EQ(changed.oldItem, nullptr);
    EXPECT_EQ(changed.newItem, b);
    EXPECT_EQ(Tree().GetSelectedItem(), b);

    // The selected item shows its open icon and its highlighted label.
    CRect label;
    Tree().GetItemRect(b, &label, TRUE);
    // Both points are measured from the label's left edge: 8 pixels before it lies the icon, 1
    // pixel after it the label's background. Nine down is the middle of an 18-pixel row.
    EXPECT_EQ(PixelAt(CPoint(label.left - 8, label.top + 9)), kOpenIconColour);
    EXPECT_EQ(PixelAt(CPoint(label.left + 1, label.top + 9)), GetSysColor(COLOR_HIGHLIGHT));

    // Again on the selected item: a click, no change. Then the other one, from b to a.
    View().notices.clear();
    Click(LabelPoint(b));
    EXPECT_EQ(Codes(), std::vector<UINT>{NM_CLICK});
    View().notices.clear();
    Click(LabelPoint(a));
    // A fatal check, since the lines below read the last notice: the click, then the two of the
    // selection change.
    ASSERT_EQ(Codes().size(), 3u);
    EXPECT_EQ(View().notices.back().oldItem, b);
    EXPECT_EQ(View().notices.back().newItem, a);

    // Without the focus the selection stays shown, in a paler colour.
    Tree().GetItemRect(a, &label, TRUE);
    m_parent.SetFocus();
    PumpUntilIdle();
    const COLORREF pale = PixelAt(CPoint(label.left + 1, label.top + 9));
    EXPECT_NE(pale, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_NE(pale, RGB(255, 255, 255));
}

TEST_F(MouseTest, ButtonExpandsWithOneNotificationEachTimeAndTheOwnerMayRefuse)
{
    // The 1 gives the folder a button while it has no children yet, and 77 comes back as the
    // item's data in each notice.
    const HTREEITEM folder = Add("Folder", TVI_ROOT, 1, 77);
    Add("After");
    int fills = 0;
    View().onNotify = [&](UINT code, const NMTREEVIEWA& info) {
        // Fills the folder at its first expansion only. Without the test of TVIS_EXPANDEDONCE the
        // third step below would add the two children again, making six items instead of four.
        if (code == TVN_ITEMEXPANDING && info.action == TVE_EXPAND && !(info.itemNew.state & TVIS_EXPANDEDONCE)) {
            ++fills;
            Add("one", info.itemNew.hItem);
            Add("two", info.itemNew.hItem);
        }
    };
    PumpUntilIdle();
    CRect label;
    Tree().GetItemRect(folder, &label, TRUE);
    // Left past the 19-pixel icon column and 9 more to the button's centre. Seven down is two
    // above the row's middle, so the stroke of a minus misses this point: black means plus, white
    // means minus.
    const CPoint plusBar(label.left - 19 - 9, label.top + 7);  // the vertical stroke of the plus
    EXPECT_EQ(PixelAt(plusBar), RGB(0, 0, 0));

    struct Step {
        UINT action;
        bool onceBefore;
    };
    // onceBefore is the flag as the expanding notice carries it, from before the change: still
    // clear at the first expansion, and kept through the collapse.
    for (const Step step : {Step{TVE_EXPAND, false}, Step{TVE_COLLAPSE, true}, Step{TVE_EXPAND, true}}) {
        View().notices.clear();
        Click(ButtonPoint(folder));
        // On the button the click is reported last, after the expansion, and the selection does
        // not move.
        EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, NM_CLICK}));
        const Notice& expanding = View().notices.front();
        EXPECT_EQ(expanding.action, step.action);
        EXPECT_EQ(expanding.newItem, folder);
        EXPECT_EQ(expanding.newData, 77);
        EXPECT_EQ((expanding.newState & TVIS_EXPANDEDONCE) != 0, step.onceBefore);
        EXPECT_EQ(Tree().GetItemState(folder, TVIS_EXPANDEDONCE), TVIS_EXPANDEDONCE);
    }
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(Tree().GetCount(), 4u);
    // Expanded: a minus, and the children drawn below the folder.
    EXPECT_EQ(PixelAt(plusBar), RGB(255, 255, 255));
    EXPECT_EQ(Tree().GetNextVisibleItem(folder), Tree().GetChildItem(folder));
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));

    View().refuseExpanding = true;
    // The folder is open, so this click asks for a collapse, which the owner refuses.
    Click(ButtonPoint(folder));
    EXPECT_EQ(Tree().GetItemState(folder, TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(View().notices.back().code, NM_CLICK);
}

TEST_F(MouseTest, DoubleClickOnALabelTogglesAndACollapseTakesTheSelectionUp)
{
    const HTREEITEM folder = Add("Folder");
    const HTREEITEM child = Add("Child", folder);
    PumpUntilIdle();
    // Both clicks go in before the pump, at the same point, so that they count as a double click.
    Screen().Click(InputEvent::Left, LabelPoint(folder));
    Screen().Click(InputEvent::Left, LabelPoint(folder));
    PumpUntilIdle();
    EXPECT_EQ(Tree().GetItemState(folder, TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(Tree().GetSelectedItem(), folder);

    Click(LabelPoint(child));
    ASSERT_EQ(Tree().GetSelectedItem(), child);
    View().notices.clear();
    Click(ButtonPoint(folder));
    EXPECT_EQ(Tree().GetItemState(folder, TVIS_EXPANDED), 0u);
    // The collapse hides the selected child, so the selection moves to the folder that was closed.
    EXPECT_EQ(Tree().GetSelectedItem(), folder);
    ASSERT_GE(View().notices.size(), 3u);
    EXPECT_EQ(View().notices[2].code, TVN_SELCHANGED);
    EXPECT_EQ(View().notices[2].oldItem, child);
    EXPECT_EQ(View().notices[2].newItem, folder);
}

TEST_F(MouseTest, HitTestNamesThePartUnderThePoint)
{
    const HTREEITEM folder = Add("Folder");
    const HTREEITEM child = Add("A longer child", folder);
    Tree().Expand(folder, TVE_EXPAND);
    PumpUntilIdle();
    CRect label;
    Tree().GetItemRect(child, &label, TRUE);
    const int middle = (label.top + label.bottom) / 2;
    struct Case {
        const char* name;
        CPoint point;
        UINT flags;
        HTREEITEM item;
    };
    // Points are in the tree's client coordinates. The label's right edge is exclusive, so right -
    // 1 still hits it. The button is 47 pixels left of the child's label: 19 for the deeper level,
    // 19 for the icon and 9 to the button's centre.
    const Case cases[] = {
        {"icon", CPoint(label.left - 10, middle), TVHT_ONITEMICON, child},
        {"label", CPoint(label.left + 2, middle), TVHT_ONITEMLABEL, child},
        {"label's end", CPoint(label.right - 1, middle), TVHT_ONITEMLABEL, child},
        {"right of the label", CPoint(label.right + 3, middle), TVHT_ONITEMRIGHT, child},
        {"indent", CPoint(2, middle), TVHT_ONITEMINDENT, child},
        // The folder's row above: its label one indent to the left, the button before its icon.
        {"button", CPoint(label.left - 19 - 19 - 9, middle - 18), TVHT_ONITEMBUTTON, folder},
        {"below the last row", CPoint(20, label.bottom + 5), TVHT_NOWHERE, nullptr},
        {"beyond the right", CPoint(kWidth + 3, middle), TVHT_TORIGHT, nullptr},
        {"above", CPoint(20, -4), TVHT_ABOVE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UINT flags = 0;
        EXPECT_EQ(Tree().HitTest(c.point, &flags), c.item);
        EXPECT_EQ(flags, c.flags);
    }
    // TVHT_ONITEM combines several flags, so it has to be tested with a mask and not for equality.
    EXPECT_NE(TVHT_ONITEM & TVHT_ONITEMICON, 0u);
}
}
