#include "tests/platform/afx/TreeFixture.h"

#include "platform/window/MessageLoop.h"

#include <map>

namespace {
using KeyTest = TreeTest;

// Home, its two children, then Music and Videos; fifteen rows in all with Videos' ten
// children, so that the pages of an eleven-row pane matter.
struct Keys : KeyTest {
    std::map<std::string, HTREEITEM> items;

    void SetUp() override
    {
        KeyTest::SetUp();
        items["Home"] = Add("Home");
        items["Desktop"] = Add("Desktop", items["Home"]);
        items["Pictures"] = Add("Pictures", items["Home"]);
        items["Music"] = Add("Music");
        items["Videos"] = Add("Videos");
        for (int i = 0; i < 10; ++i) {
            const std::string name{'v', static_cast<char>('0' + i)};
            items[name] = Add(name.c_str(), items["Videos"]);
        }
        Tree().Expand(items["Home"], TVE_EXPAND);
        Tree().Expand(items["Videos"], TVE_EXPAND);
        PumpUntilIdle();
    }

    std::string Selected()
    {
        for (const auto& [name, item] : items)
            if (item == Tree().GetSelectedItem())
                return name;
        return "";
    }
};

TEST_F(Keys, MoveTheSelectionExpandAndCollapse)
{
    struct Case {
        const char* from;
        UINT key;
        const char* to;
    };
    const Case cases[] = {
        {"Desktop", VK_DOWN, "Pictures"}, {"Pictures", VK_DOWN, "Music"}, {"Music", VK_UP, "Pictures"},
        {"Home", VK_UP, "Home"},          {"v3", VK_HOME, "Home"},        {"Home", VK_END, "v9"},
        {"Home", VK_NEXT, "v5"},          {"v9", VK_PRIOR, "Videos"},     {"Pictures", VK_LEFT, "Home"},
        {"Desktop", VK_RIGHT, "Desktop"}, {"Videos", VK_RIGHT, "v0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.key));
        Tree().SelectItem(items[c.from]);
        PumpUntilIdle();
        View().notices.clear();
        Screen().Key(c.key);
        PumpUntilIdle();
        EXPECT_EQ(Selected(), c.to);
        if (Selected() != c.from) {
            ASSERT_FALSE(View().notices.empty());
            EXPECT_EQ(View().notices.back().code, TVN_SELCHANGED);
            EXPECT_EQ(View().notices.back().action, TVC_BYKEYBOARD);
        }
        // The selection is always in view.
        CRect r;
        Tree().GetItemRect(items[c.to], &r, FALSE);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.bottom, 11 * CTreeCtrl::kRowHeight);
    }

    // Left collapses an expanded item, Right expands it again; the keypad's - and + too.
    Tree().SelectItem(items["Home"]);
    for (const UINT key : {VK_LEFT, VK_RIGHT, VK_SUBTRACT, VK_ADD}) {
        Screen().Key(key);
        PumpUntilIdle();
        const bool expanded = key == VK_RIGHT || key == VK_ADD;
        EXPECT_EQ(Tree().GetItemState(items["Home"], TVIS_EXPANDED), expanded ? TVIS_EXPANDED : 0u) << key;
        EXPECT_EQ(Selected(), "Home");
    }
    EXPECT_TRUE(SamePixels(Pixels(), Repainted()));
}

TEST_F(Keys, TypedLettersFindTheNextLabelThatBeginsWithThem)
{
    items["Photos 2"] = Add("Photos 2");
    items["photos 10"] = Add("photos 10");
    Tree().SelectItem(items["Home"]);
    PumpUntilIdle();
    struct Case {
        const char* typed;
        const char* to;
    };
    // Each line is typed after a pause of more than a second, which starts a new search.
    const Case cases[] = {
        {"p", "Pictures"},                    // the next one after the selection
        {"PH", "Photos 2"},                   // any case
        {"pp", "Pictures"},                   // one letter again and again steps on, around the end
        {"m", "Music"},     {"mv", "Music"},  // no label begins "mv": the selection stays
        {"%", "Music"},     {"h", "Home"},    // wraps around
    };
    for (const Case& c : cases) {
        PumpFor(1100);
        Screen().Type(c.typed);
        PumpUntilIdle();
        EXPECT_EQ(Selected(), c.to) << c.typed;
    }
    // A selection hidden by a collapse without notifications: the search still ends.
    Tree().SelectItem(items["Desktop"]);
    Tree().SetItemState(items["Home"], 0, TVIS_EXPANDED);
    PumpFor(1100);
    Screen().Type("q");
    PumpUntilIdle();
    EXPECT_EQ(Selected(), "Desktop");

    // Within the second the letters add up.
    PumpFor(1100);
    Screen().Type("v");
    PumpFor(600);
    Screen().Type("1");
    PumpUntilIdle();
    EXPECT_EQ(Selected(), "v1");
}
}
