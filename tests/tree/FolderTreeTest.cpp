// The folder tree in the running program, over a temporary HOME holding a few folders of
// pictures: clicks load folders (with their sub-folders on Ctrl), keys and buttons step the
// pictures as in the other panes, and the last folder is found again at the next start.
#include "tests/support/app/AppTest.h"

#include "platform/window/Input.h"
#include "platform/window/WindowSystem.h"
#include "strip/PreView.h"
#include "tests/support/JpegWriter.h"
#include "tree/SelectionView.h"

#include <csignal>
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

    std::string SelectedPath() const { return Frame().m_pSelectionView->m_pNamespace->GetTreePath().str(); }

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
};

using Names = std::vector<std::string>;

// A click loads the folder's own pictures, a Ctrl+click those of its sub-folders too, and a
// click on the selected folder loads nothing again.
TEST_F(FolderTreeTest, ClicksLoadFolders)
{
    WriteSettings();
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(Frame().m_nCount, 0);
    ClickThroughTree("Home/a/");
    EXPECT_EQ(Listed(), (Names{"a1.jpg", "a2.jpg"}));
    EXPECT_EQ(ShownName(), "a1.jpg");
    EXPECT_EQ(Frame().m_strFolder.str(), home / "a");
    EXPECT_EQ(Frame().m_pPreView->m_nCurCell, 0);

    ClickTreeItem("Home/x/", true);
    EXPECT_EQ(Listed(), (Names{"x1.jpg", "y1.jpg", "y2.jpg"}));
    EXPECT_EQ(ShownName(), "x1.jpg");

    // Stepped on, then clicked again with and without Ctrl: the list stays as it was.
    ClickAt(InputEvent::Right, TreeLabelPoint(TreeItem("Home/x/")));
    ASSERT_EQ(Frame().m_nCurrent, 1);
    ClickTreeItem("Home/x/");
    ClickTreeItem("Home/x/", true);
    EXPECT_EQ(Frame().m_nCurrent, 1);
    EXPECT_EQ(ShownName(), "y1.jpg");
}

// Keys that move the tree's selection keep the Ctrl state of the last click.
TEST_F(FolderTreeTest, PageUpAfterACtrlClickIncludesSubFolders)
{
    WriteSettings();
    ASSERT_TRUE(Start({}));
    ClickThroughTree("Home/x/");
    ClickTreeItem("Home/a/", true);
    ASSERT_EQ(Listed().size(), 3u);
    Key(VK_PRIOR);
    EXPECT_EQ(SelectedPath(), "Home/");
    EXPECT_EQ(Listed().size(), 6u);
}

TEST_F(FolderTreeTest, VirtualFoldersClearTheFolderAndKeepThePictures)
{
    WriteSettings();
    ASSERT_TRUE(Start({}));
    ClickThroughTree("Home/a/");
    for (const char* name : {"Computer/", "Network/"}) {
        SCOPED_TRACE(name);
        ClickTreeItem(name);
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
    ClickThroughTree("Home/a/");
    struct {
        UINT key;
        int current;
        const char* shown;
    } cases[] = {{VK_SPACE, 1, "a2.jpg"}, {VK_RIGHT, 1, "a1.jpg"}, {VK_DOWN, 1, "a1.jpg"}, {VK_BACK, 1, "a2.jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ClickTreeItem("Home/x/");
        ClickTreeItem("Home/a/");
        ASSERT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(Frame().m_pSelectionView));
        Key(c.key);
        EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&View()));
        EXPECT_EQ(SelectedPath(), "Home/a/");
        EXPECT_EQ(Frame().m_nCurrent, c.current);
        EXPECT_EQ(ShownName(), c.shown);
    }

    for (const char* typed : {"%", "("}) {
        SCOPED_TRACE(typed);
        ClickTreeItem("Home/a/");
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
    const CPoint overX = TreeLabelPoint(TreeItem("Home/"));
    ClickAt(InputEvent::Right, overX);
    ClickAt(InputEvent::Middle, overX);
    EXPECT_EQ(SelectedPath(), "");
    EXPECT_EQ(Frame().m_nCount, 0);

    ClickThroughTree("Home/a/");
    ClickAt(InputEvent::Right, TreeLabelPoint(TreeItem("Home/x/")));
    EXPECT_EQ(ShownName(), "a2.jpg");
    ClickAt(InputEvent::Middle, TreeLabelPoint(TreeItem("Home/x/")));
    EXPECT_EQ(ShownName(), "a1.jpg");
    ClickAt(InputEvent::Middle, TreeLabelPoint(TreeItem("Home/x/")));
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
    ClickThroughTree("Home/many/f100/");
    ClickThroughTree("Home/a/b/");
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

    ClickTreeItem("Home/a/");
    ASSERT_EQ(Frame().m_nCount, 2);
    wheel(-1);
    EXPECT_EQ(Frame().m_nCurrent, 1);
    wheel(2);
    EXPECT_EQ(Frame().m_nCurrent, 0);
    EXPECT_EQ(ShownName(), "a1.jpg");
    EXPECT_EQ(TreeCtrl().GetFirstVisibleItem(), top);

    Key(VK_F11);
    ASSERT_EQ(Frame().m_bWindowed, 0);
    Frame().m_pSelectionView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
                                          MAKELPARAM(overTree.x, overTree.y));
    EXPECT_EQ(Frame().m_nCurrent, 0);
}

// A folder deep enough that its label begins beyond the tree's right edge is scrolled into
// view sideways too when it is found at the start: its whole label shows the selection.
TEST_F(FolderTreeTest, TheLastFolderIsScrolledIntoViewSideways)
{
    std::string folder;
    for (int level = 1; level <= 16; ++level)
        folder += "level " + std::to_string(level) + "/";
    folder += "the deepest folder";
    home.MakeDir(folder);
    const std::string treePath = "Home/" + folder + "/";
    WriteSettings(LastUsedFolderLine(treePath) + "\n");
    ASSERT_TRUE(Start({}));
    ASSERT_EQ(SelectedPath(), treePath);

    const CRect pane = TreeCtrl().ClientRectOnScreen();
    CRect label;
    ASSERT_TRUE(TreeCtrl().GetItemRect(TreeCtrl().GetSelectedItem(), &label, TRUE));
    TreeCtrl().ClientToScreen(&label);
    ASSERT_GE(label.left, pane.left);
    ASSERT_LE(label.right, pane.right);
    // The highlight's top row, above the text; a scroll bar over the label would show instead.
    const COLORREF selection = ScreenColour(label.left, label.top + 1);
    EXPECT_NE(selection, White);
    for (int x = label.left; x < label.right; x += 3)
        EXPECT_EQ(ScreenColour(x, label.top + 1), selection) << x;
}

// A screen that brings a close at a given look for one from a long listing: the window
// manager's close, or a termination signal. It counts the looks.
class CloseDuringListing : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    bool ClosePending() override
    {
        if (++checks == closeAt) {
            if (signal)
                std::raise(SIGTERM);
            else
                Close();
        }
        return HeadlessBackend::ClosePending();
    }

    int checks = 0;
    int closeAt = 0;  // 0: never
    bool signal = false;
};

// A close asked for during a Ctrl+click's long listing stops it at the next look for one, and
// the program closes the ordinary way, the folder written.
TEST_F(FolderTreeTest, ACloseStopsALongListing)
{
    // 100 folders of 20 names each: the listing never opens a picture.
    for (int folder = 0; folder < 100; ++folder)
        for (int picture = 0; picture < 20; ++picture)
            home.WriteFile("wide/f" + std::to_string(folder) + "/p" + std::to_string(picture) + ".jpg");
    for (const bool signal : {false, true}) {
        SCOPED_TRACE(signal ? "signal" : "window manager");
        makeScreen = [](int width, int height) { return std::make_unique<CloseDuringListing>(width, height); };
        WriteSettings();
        ASSERT_TRUE(Start({}));
        InstallCloseSignals();
        ClickThroughTree("Home/a/");
        auto& closing = static_cast<CloseDuringListing&>(*screen);
        closing.signal = signal;
        closing.closeAt = closing.checks + 500;
        ClickTreeItem("Home/wide/", true);
        EXPECT_EQ(closing.checks, closing.closeAt);
        EXPECT_EQ(app->m_pMainWnd, nullptr);
        TearDown();
        EXPECT_NE(settings.FileText().find(LastUsedFolderLine("Home/wide/")), std::string::npos) << settings.FileText();
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
    }
}

// The selected folder's tree path is written at the end and found again at the next start,
// also when its last level has gone, and also for a folder named on the command line.
TEST_F(FolderTreeTest, TheLastFolderIsFoundAgain)
{
    WriteSettings();
    ASSERT_TRUE(Start({}));
    ClickThroughTree("Home/a/b/");
    TearDown();
    EXPECT_NE(settings.FileText().find(LastUsedFolderLine("Home/a/b/")), std::string::npos) << settings.FileText();

    ASSERT_TRUE(Start({}));
    EXPECT_EQ(SelectedPath(), "Home/a/b/");
    CRect row;
    EXPECT_TRUE(TreeCtrl().GetItemRect(TreeItem("Home/a/b/"), &row, FALSE));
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
    // Nothing selected: the folder stored stays for the next start.
    EXPECT_NE(settings.FileText().find(LastUsedFolderLine("Elsewhere/a/")), std::string::npos) << settings.FileText();

    // A folder named by its path is selected in the tree, and remembered.
    WriteSettings(LastUsedFolderLine("Home/a/") + "\n");
    ASSERT_TRUE(Start({"path", home / "x"}));
    EXPECT_EQ(SelectedPath(), "Home/x/");
    EXPECT_EQ(Listed(), (Names{"x1.jpg"}));
    TearDown();
    EXPECT_NE(settings.FileText().find(LastUsedFolderLine("Home/x/")), std::string::npos) << settings.FileText();
}

}

// A folder opened from the command line (a folder, path, or a picture as a file manager passes
// it) is selected in the tree through Home or "File System", and the next start without words
// returns there; one the tree cannot reach leaves the folder stored as it was.
TEST_F(FolderTreeTest, TheFolderOpenedFromTheCommandLineIsTheFolderRemembered)
{
    TempDir outside;
    outside.WriteFile("o/o1.jpg", EncodeJpeg(32, 24, JpegColor::Rgb, SolidRgb(200, 100, 50)));
    home.WriteFile(".hidden/h/h1.jpg", EncodeJpeg(32, 24, JpegColor::Rgb, SolidRgb(200, 100, 50)));
    std::string outsidePath = std::filesystem::canonical(outside.path()).string();
    std::string outsideTreePath = "Computer/File System" + outsidePath + "/o/";
    struct {
        std::vector<std::string> words;
        std::string selected;  // empty: nothing
        Names listed;
    } cases[] = {
        {{home / "x/y"}, "Home/x/y/", {"y1.jpg", "y2.jpg"}},
        {{"path", home / "x/y/"}, "Home/x/y/", {"y1.jpg", "y2.jpg"}},
        {{home / "x/y/y2.jpg"}, "Home/x/y/", {"y1.jpg", "y2.jpg"}},
        {{outside / "o"}, outsideTreePath, {"o1.jpg"}},
        {{home / ".hidden/h"}, "", {"h1.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.back());
        WriteSettings(LastUsedFolderLine("Home/a/") + "\n");
        ASSERT_TRUE(Start(c.words));
        EXPECT_EQ(SelectedPath(), c.selected);
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(ShownName(), c.words.back().find(".jpg") != std::string::npos ? "y2.jpg" : c.listed[0]);
        TearDown();
        const std::string remembered = c.selected.empty() ? "Home/a/" : c.selected;
        EXPECT_NE(settings.FileText().find(LastUsedFolderLine(remembered)), std::string::npos) << settings.FileText();

        ASSERT_TRUE(Start({}));
        EXPECT_EQ(SelectedPath(), remembered);
        EXPECT_EQ(Listed(), c.selected.empty() ? (Names{"a1.jpg", "a2.jpg"}) : c.listed);
        TearDown();
    }
}
