// The folder tree in the running program, over a temporary HOME holding a few folders of
// pictures: clicks load folders (with their sub-folders on Ctrl), keys and buttons step the
// pictures as in the other panes, and the last folder is found again at the next start.
#include "tests/app/AppFixture.h"

#include "platform/window/Input.h"
#include "strip/PreView.h"
#include "tests/support/HomeDir.h"
#include "tests/support/JpegWriter.h"
#include "tree/SelectionView.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

class FolderTreeTest : public AppTest {
protected:
    // Home/a: a1, a2; Home/a/b: b1; Home/x: x1; Home/x/y: y1, y2; Home/%off and Home/(draft)
    // hold nothing.
    void SetUp() override
    {
        for (const char* picture : {"a/a1.jpg", "a/a2.jpg", "a/b/b1.jpg", "x/x1.jpg", "x/y/y1.jpg", "x/y/y2.jpg"})
            home.WriteFile(picture, EncodeJpeg(32, 24, JpegColor::Rgb, SolidRgb(200, 100, 50)));
        home.MakeDir("%off");
        home.MakeDir("(draft)");
    }

    CTreeCtrl& TreeCtrl() const { return Frame().m_pSelectionView->GetTreeCtrl(); }

    // The item of a tree path such as "Home/a/"; null when there is none.
    HTREEITEM Item(const std::string& treePath) const
    {
        HTREEITEM item = TVI_ROOT;
        size_t start = 0;
        for (size_t slash; (slash = treePath.find('/', start)) != std::string::npos; start = slash + 1) {
            const std::string label = treePath.substr(start, slash - start);
            HTREEITEM child = TreeCtrl().GetChildItem(item);
            while (child && TreeCtrl().GetItemText(child).str() != label)
                child = TreeCtrl().GetNextSiblingItem(child);
            if (!child)
                return nullptr;
            item = child;
        }
        return item;
    }

    std::string SelectedPath() const
    {
        return Frame().m_pSelectionView->m_pNamespace->GetTreePath().str();
    }

    // A point on the screen of the item's label, or of its expand button; the tree is
    // scrolled to the item first, as a user would.
    CPoint LabelPoint(HTREEITEM item) const
    {
        TreeCtrl().EnsureVisible(item);
        CRect r;
        EXPECT_TRUE(TreeCtrl().GetItemRect(item, &r, TRUE));
        POINT p{r.left + 4, (r.top + r.bottom) / 2};
        TreeCtrl().ClientToScreen(&p);
        return p;
    }
    CPoint ButtonPoint(HTREEITEM item) const
    {
        const CPoint label = LabelPoint(item);
        return CPoint(label.x - 4 - 19 - static_cast<int>(TreeCtrl().GetIndent()) / 2, label.y);
    }

    // A click, and a pause after it so that the next one is no double click.
    void ClickAt(int button, CPoint point, bool ctrl = false)
    {
        if (ctrl)
            screen->KeyDown(VK_CONTROL);
        screen->Click(button, point);
        if (ctrl)
            screen->KeyUp(VK_CONTROL);
        Pump();
        PumpFor(static_cast<int>(GetDoubleClickTime()) + 1);
    }
    void ClickItem(const std::string& treePath, bool ctrl = false)
    {
        HTREEITEM item = Item(treePath);
        ASSERT_NE(item, nullptr) << treePath;
        ClickAt(InputEvent::Left, LabelPoint(item), ctrl);
    }
    // Opens each level of the path with its button, then clicks the last one's label.
    void ClickThrough(const std::string& treePath)
    {
        for (size_t slash = treePath.find('/'); slash + 1 < treePath.size(); slash = treePath.find('/', slash + 1)) {
            HTREEITEM level = Item(treePath.substr(0, slash + 1));
            ASSERT_NE(level, nullptr) << treePath.substr(0, slash + 1);
            if (!TreeCtrl().GetItemState(level, TVIS_EXPANDED))
                ClickAt(InputEvent::Left, ButtonPoint(level));
        }
        ClickItem(treePath);
    }

    // The names of the pictures listed, in the list's order.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < Frame().m_nCount; ++i)
            names.push_back(std::filesystem::path(Frame().m_Pictures[i].str()).filename().string());
        return names;
    }
    std::string ShownName() const { return std::filesystem::path(View().m_strPath.str()).filename().string(); }

    std::string LastUsedFolderLine(const std::string& treePath) const
    {
        return "\"LastUsedFolder\"=\"" + treePath + "\"";
    }

    HomeDir home;
};

using Names = std::vector<std::string>;

// A click loads the folder's own pictures, a Ctrl+click those of its sub-folders too, and a
// click on the selected folder loads nothing again.
TEST_F(FolderTreeTest, ClicksLoadFolders)
{
    WriteSettings();
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(Frame().m_nCount, 0);
    ClickThrough("Home/a/");
    EXPECT_EQ(Listed(), (Names{"a1.jpg", "a2.jpg"}));
    EXPECT_EQ(ShownName(), "a1.jpg");
    EXPECT_EQ(Frame().m_strFolder.str(), home / "a");
    EXPECT_EQ(Frame().m_pPreView->m_nCurCell, 0);

    ClickItem("Home/x/", true);
    EXPECT_EQ(Listed(), (Names{"x1.jpg", "y1.jpg", "y2.jpg"}));
    EXPECT_EQ(ShownName(), "x1.jpg");

    // Stepped on, then clicked again with and without Ctrl: the list stays as it was.
    ClickAt(InputEvent::Right, LabelPoint(Item("Home/x/")));
    ASSERT_EQ(Frame().m_nCurrent, 1);
    ClickItem("Home/x/");
    ClickItem("Home/x/", true);
    EXPECT_EQ(Frame().m_nCurrent, 1);
    EXPECT_EQ(ShownName(), "y1.jpg");
}

// Keys that move the tree's selection keep the Ctrl state of the last click.
TEST_F(FolderTreeTest, PageUpAfterACtrlClickIncludesSubFolders)
{
    WriteSettings();
    ASSERT_TRUE(Start({}));
    ClickThrough("Home/x/");
    ClickItem("Home/a/", true);
    ASSERT_EQ(Listed().size(), 3u);
    Key(VK_PRIOR);
    EXPECT_EQ(SelectedPath(), "Home/");
    EXPECT_EQ(Listed().size(), 6u);
}

TEST_F(FolderTreeTest, VirtualFoldersClearTheFolderAndKeepThePictures)
{
    WriteSettings();
    ASSERT_TRUE(Start({}));
    ClickThrough("Home/a/");
    for (const char* name : {"Computer/", "Network/"}) {
        SCOPED_TRACE(name);
        ClickItem(name);
        EXPECT_EQ(SelectedPath(), name);
        EXPECT_EQ(Frame().m_strFolder, "");
        EXPECT_EQ(Listed(), (Names{"a1.jpg", "a2.jpg"}));
        EXPECT_EQ(ShownName(), "a1.jpg");
    }
}

// The diverted keys step the pictures from the picture view; other characters, "%" and "("
// among them, reach the tree's incremental search.
TEST_F(FolderTreeTest, KeysInTheTree)
{
    WriteSettings();
    ASSERT_TRUE(Start({}));
    ClickThrough("Home/a/");
    struct {
        UINT key;
        int current;
        const char* shown;
    } cases[] = {{VK_SPACE, 1, "a2.jpg"}, {VK_RIGHT, 1, "a1.jpg"}, {VK_DOWN, 1, "a1.jpg"}, {VK_BACK, 1, "a2.jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ClickItem("Home/x/");
        ClickItem("Home/a/");
        ASSERT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(Frame().m_pSelectionView));
        Key(c.key);
        EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&View()));
        EXPECT_EQ(SelectedPath(), "Home/a/");
        EXPECT_EQ(Frame().m_nCurrent, c.current);
        EXPECT_EQ(ShownName(), c.shown);
    }

    for (const char* typed : {"%", "("}) {
        SCOPED_TRACE(typed);
        ClickItem("Home/a/");
        screen->Type(typed);
        Pump();
        EXPECT_EQ(SelectedPath(), std::string("Home/") + (*typed == '%' ? "%off/" : "(draft)/"));
        PumpFor(2000);
    }
}

// The right button shows the next picture and the middle one the previous, selecting nothing;
// without pictures they do nothing.
TEST_F(FolderTreeTest, RightAndMiddleButtonsStep)
{
    WriteSettings();
    ASSERT_TRUE(Start({}));
    const CPoint overX = LabelPoint(Item("Home/"));
    ClickAt(InputEvent::Right, overX);
    ClickAt(InputEvent::Middle, overX);
    EXPECT_EQ(SelectedPath(), "");
    EXPECT_EQ(Frame().m_nCount, 0);

    ClickThrough("Home/a/");
    ClickAt(InputEvent::Right, LabelPoint(Item("Home/x/")));
    EXPECT_EQ(ShownName(), "a2.jpg");
    ClickAt(InputEvent::Middle, LabelPoint(Item("Home/x/")));
    EXPECT_EQ(ShownName(), "a1.jpg");
    ClickAt(InputEvent::Middle, LabelPoint(Item("Home/x/")));
    EXPECT_EQ(ShownName(), "a2.jpg");
    EXPECT_EQ(SelectedPath(), "Home/a/");
}

// One strip step per turn of the wheel, the picture shown staying; the tree itself does not
// scroll. Nothing with fewer than two pictures or in full screen.
TEST_F(FolderTreeTest, WheelStepsTheStripFrame)
{
    for (int i = 0; i < 60; ++i)
        home.MakeDir("many/f" + std::to_string(100 + i));
    WriteSettings();
    ASSERT_TRUE(Start({}));
    ClickThrough("Home/many/f100/");
    ClickThrough("Home/a/b/");
    ASSERT_EQ(Frame().m_nCount, 1);
    const CRect treeArea = TreeCtrl().ClientRectOnScreen();
    const CPoint overTree((treeArea.left + treeArea.right) / 2, (treeArea.top + treeArea.bottom) / 2);
    const HTREEITEM top = TreeCtrl().GetFirstVisibleItem();
    const auto wheel = [&](int notches) {
        screen->Wheel(overTree, notches);
        Pump();
    };
    wheel(-1);
    EXPECT_EQ(Frame().m_nCurrent, 0);

    ClickItem("Home/a/");
    ASSERT_EQ(Frame().m_nCount, 2);
    wheel(-1);
    EXPECT_EQ(Frame().m_nCurrent, 1);
    wheel(2);
    EXPECT_EQ(Frame().m_nCurrent, 0);
    EXPECT_EQ(ShownName(), "a1.jpg");
    EXPECT_EQ(TreeCtrl().GetFirstVisibleItem(), top);

    Key(VK_F11);
    ASSERT_EQ(Frame().m_bWindowed, 0);
    Frame().m_pSelectionView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(overTree.x, overTree.y));
    EXPECT_EQ(Frame().m_nCurrent, 0);
}

// The selected folder's tree path is written at the end and found again at the next start,
// also when its last level has gone; a command-line folder needs no item of the tree.
TEST_F(FolderTreeTest, TheLastFolderIsFoundAgain)
{
    WriteSettings();
    ASSERT_TRUE(Start({}));
    ClickThrough("Home/a/b/");
    TearDown();
    EXPECT_NE(settings.FileText().find(LastUsedFolderLine("Home/a/b/")), std::string::npos) << settings.FileText();

    ASSERT_TRUE(Start({}));
    EXPECT_EQ(SelectedPath(), "Home/a/b/");
    CRect row;
    EXPECT_TRUE(TreeCtrl().GetItemRect(Item("Home/a/b/"), &row, FALSE));
    EXPECT_EQ(Listed(), (Names{"b1.jpg"}));
    EXPECT_EQ(ShownName(), "b1.jpg");
    TearDown();

    std::filesystem::rename(home / "a/b", home / "a/bb");
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(SelectedPath(), "Home/a/");
    EXPECT_EQ(Listed(), (Names{"a1.jpg", "a2.jpg"}));
    TearDown();

    WriteSettings(LastUsedFolderLine("Elsewhere/a/") + "\n");
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(SelectedPath(), "");
    EXPECT_EQ(Frame().m_nCount, 0);
    TearDown();
    EXPECT_NE(settings.FileText().find(LastUsedFolderLine("")), std::string::npos) << settings.FileText();

    WriteSettings(LastUsedFolderLine("Home/a/") + "\n");
    ASSERT_TRUE(Start({"path", home / "x"}));
    EXPECT_EQ(TreeCtrl().GetSelectedItem(), nullptr);
    EXPECT_EQ(Listed(), (Names{"x1.jpg"}));
}

}
