// Dragging the picture shown onto a folder of the tree: a move, a copy with Ctrl at the press,
// the cursors, the tree's scrolling and opening during the drag, and the failures that must
// lose nothing. The home folder holds the picture folder Pics and an empty folder b.
#include "tests/support/app/AppTest.h"

#include "platform/window/Cursor.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "strip/PreView.h"
#include "tree/SelectionView.h"
#include "tests/support/JpegWriter.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DragTest : public AppTest {
protected:
    DragTest()
    {
        home.MakeDir("b");
        WriteSettings();
    }

    std::string Home(const std::string& relative) const { return home / relative; }
    std::string B() const { return Home("b"); }

    // Pictures p001.jpg... in Pics beside b; the tree is open down to Pics.
    void StartInPics(int count)
    {
        StartWithPictures(count);
        ASSERT_TRUE(TreeCtrl().GetItemState(TreeItem("Home/"), TVIS_EXPANDED));
    }
    void EmptyB() const
    {
        fs::remove_all(B());
        home.MakeDir("b");
    }

    // The middle of an item's label on the screen; dx moves the point right of i
    CPoint OnItem(HTREEITEM item, int dx = 0) const
    {
        CRect rc;
        EXPECT_TRUE(Tree().GetItemRect(item, &rc, TRUE));
        CPoint point((rc.left + rc.right) / 2 + (dx ? rc.Width() / 2 + dx : 0), (rc.top + rc.bottom) / 2);
        Tree().ClientToScreen(&point);
        return point;
    }

    CPoint StripCentre() const
    {
        const CRect r = Frame().m_pPreView->ClientRectOnScreen();
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    void Press(bool ctrl = false)
    {
        if (ctrl)
            screen->KeyDown(VK_CONTROL);
        screen->ButtonDown(InputEvent::Left, ViewCentre());
        if (ctrl)
            screen->KeyUp(VK_CONTROL);
        Pump();
    }
    void Release(CPoint point)
    {
        screen->ButtonUp(InputEvent::Left, point);
        Pump();
    }
    // From the middle of the picture through the view to the point, released there.
    void Drag(CPoint to, bool ctrl = false)
    {
        Press(ctrl);
        MoveTo(ViewCentre() + CPoint(5, 5));
        MoveTo(to);
        Release(to);
    }

    std::string MessageText(UINT format, const std::string& source, const std::string& target) const
    {
        const char* verb = format == 32788 ? "moved" : "copied";
        return "File \"" + source + "\" could not be " + verb + " to\n\"" + target + "\".";
    }

    std::vector<std::string> List() const
    {
        std::vector<std::string> list;
        for (int i = 0; i < Frame().m_Pictures.GetSize(); ++i)
            list.push_back(Frame().m_Pictures[i].GetString());
        return list;
    }
};

TEST_F(DragTest, DropOnAFolderMovesTheShownPictureOrCopiesItWithCtrl)
{
    struct {
        const char* name;
        int count;
        int current;
        bool ctrlAtPress;
        bool ctrlLater;
        int shownAfter;
    } cases[] = {
        {"a move shows the next picture", 3, 1, false, false, 3},
        {"moving the last shows the one before", 3, 2, false, false, 2},
        {"Ctrl at the press copies", 3, 1, true, false, 2},
        {"Ctrl pressed only later still moves", 3, 1, false, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyB();
        StartInPics(c.count);
        for (int i = 0; i < c.current; ++i)
            Key(VK_SPACE);
        const std::string source = PicturePath(c.current + 1);
        const std::string bytes = ReadWholeFile(source);
        const bool copy = c.ctrlAtPress;

        Press(c.ctrlAtPress);
        if (c.ctrlLater)
            screen->KeyDown(VK_CONTROL);
        MoveTo(OnItem(TreeItem("Home/b/")));
        Release(OnItem(TreeItem("Home/b/")));
        screen->KeyUp(VK_CONTROL);
        Pump();

        EXPECT_TRUE(screen->MessageBoxes().empty());
        EXPECT_EQ(ReadWholeFile(B() + "/" + fs::path(source).filename().string()), bytes);
        EXPECT_EQ(NamesIn(B()).size(), 1u);
        EXPECT_EQ(Exists(source), copy);
        EXPECT_EQ(Frame().m_nCount, copy ? c.count : c.count - 1);
        EXPECT_EQ(Frame().m_Pictures.GetSize(), Frame().m_nCount);
        EXPECT_EQ(Shown(), c.shownAfter);
        EXPECT_EQ(Frame().m_Pictures[Frame().m_nCurrent], View().m_strPath);
        // The drop loads nothing: the tree marked b without making it the folder shown.
        EXPECT_EQ(Frame().m_strFolder, Folder().c_str());
        TearDown();
    }
}

TEST_F(DragTest, MovingTheOnlyPictureKeepsItsNameAndEmptiesViewAndStrip)
{
    home.MakeDir("Pics");
    WriteJpeg(Folder() + "/IMG_01.JPG", 64, 48, JpegColor::Rgb, SolidRgb(200, 30, 30));
    ASSERT_TRUE(Start({"path", "$DIR"}));
    ASSERT_EQ(Frame().m_nCount, 1);

    Drag(OnItem(TreeItem("Home/b/")));

    EXPECT_EQ(NamesIn(B()), std::set<std::string>{"IMG_01.JPG"});
    EXPECT_FALSE(Exists(Folder() + "/IMG_01.JPG"));
    EXPECT_EQ(Frame().m_nCount, 0);
    EXPECT_FALSE(Frame().m_bHavePictures);
    EXPECT_TRUE(View().m_strPath.IsEmpty());
    EXPECT_EQ(ScreenColour(ViewCentre().x, ViewCentre().y), White);
    EXPECT_EQ(ScreenColour(StripCentre().x, StripCentre().y), White);
}

// A file of the picture's name in the target folder is never replaced, by a copy or a move.
TEST_F(DragTest, ACopyOrAMoveOntoAFileOfTheNameFailsAndKeepsBoth)
{
    for (bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        EmptyB();
        StartInPics(3);
        const std::string source = PicturePath(1);
        const std::string bytes = ReadWholeFile(source);
        const std::string target = B() + "/p001.jpg";
        home.WriteFile("b/p001.jpg", "an older file of that name");
        const std::vector<std::string> list = List();

        Drag(OnItem(TreeItem("Home/b/")), copy);

        EXPECT_EQ(ReadWholeFile(source), bytes);
        EXPECT_EQ(ReadWholeFile(target), "an older file of that name");
        EXPECT_EQ(NamesIn(B()), std::set<std::string>{"p001.jpg"});
        ASSERT_EQ(screen->MessageBoxes().size(), 1u);
        EXPECT_EQ(screen->MessageBoxes()[0].text, MessageText(copy ? 32794 : 32788, source, target));
        EXPECT_EQ(screen->MessageBoxes()[0].type, static_cast<UINT>(MB_OK));
        EXPECT_EQ(List(), list);
        EXPECT_EQ(Shown(), 1);
        TearDown();
    }
}

TEST_F(DragTest, DropsThatAreNoDropsChangeNothing)
{
    fs::create_directory_symlink(home / "Pics", home / "PicsLink");
    struct {
        const char* name;
        std::function<CPoint()> where;
    } cases[] = {
        {"the picture's own folder", [this] { return OnItem(TreeItem("Home/Pics/")); }},
        {"its own folder by another name", [this] { return OnItem(TreeItem("Home/PicsLink/")); }},
        {"beside the label of b", [this] { return OnItem(TreeItem("Home/b/"), 30); }},
        {"below the last item",
         [this] { return CPoint(OnItem(TreeItem("Network/")).x, Tree().ClientRectOnScreen().bottom - 30); }},
        {"Computer", [this] { return OnItem(TreeItem("Computer/")); }},
        {"Network", [this] { return OnItem(TreeItem("Network/")); }},
        {"the strip", [this] { return StripCentre(); }},
        {"the picture itself", [this] { return ViewCentre(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartInPics(2);
        const std::set<std::string> before = NamesIn(Folder());
        // Over b on the way, so that a drop beside it would find b marked.
        Press();
        MoveTo(OnItem(TreeItem("Home/b/")));
        const CPoint to = c.where();
        MoveTo(to);
        Release(to);

        EXPECT_TRUE(screen->MessageBoxes().empty());
        EXPECT_EQ(NamesIn(Folder()), before);
        EXPECT_TRUE(NamesIn(B()).empty());
        EXPECT_EQ(Frame().m_nCount, 2);
        EXPECT_EQ(Shown(), 1);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_FALSE(Tree().m_bDragging);
        TearDown();
    }
}

TEST_F(DragTest, AClickOnThePictureDropsNowhereAndADoubleClickStillGoesToFullScreen)
{
    StartInPics(2);
    screen->Click(InputEvent::Left, ViewCentre());
    Pump();
    EXPECT_EQ(Frame().m_nCount, 2);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(Frame().m_bWindowed, 1);

    PumpFor(1000);  // no double click with the first click
    screen->Click(InputEvent::Left, ViewCentre());
    screen->Click(InputEvent::Left, ViewCentre());
    Pump();
    EXPECT_EQ(Frame().m_bWindowed, 0);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(NamesIn(Folder()).size(), 2u);
}

TEST_F(DragTest, TheCursorTellsMoveCopyOrNoDrop)
{
    StartInPics(2);
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        const HCURSOR drag = copy ? View().m_hCursorCopy : View().m_hCursorMove;
        Press(copy);
        MoveTo(ViewCentre() + CPoint(5, 5));
        EXPECT_EQ(GetCursor(), drag);
        MoveTo(OnItem(TreeItem("Home/Pics/")));
        EXPECT_EQ(GetCursor(), drag);
        MoveTo(StripCentre());
        EXPECT_EQ(GetCursor(), View().m_hCursorNoDrop);
        ASSERT_NE(screen->Cursor(), nullptr);
        EXPECT_EQ(screen->Cursor()->hotX, 15);
        MoveTo(ViewCentre());
        EXPECT_EQ(GetCursor(), drag);
        ASSERT_NE(screen->Cursor(), nullptr);
        EXPECT_EQ(screen->Cursor()->hotX, 5);
        Release(ViewCentre());
        PumpFor(1000);  // so that the next press is no double click
    }
    // Once the drag is over the view shows the arrow again.
    MoveTo(ViewCentre() + CPoint(9, 9));
    EXPECT_EQ(screen->Cursor(), nullptr);
}

TEST_F(DragTest, NoDragStartsInFullScreenOrOnTheInfoScreen)
{
    for (UINT key : {VK_F11, VK_F1}) {
        SCOPED_TRACE(key == VK_F11 ? "full screen" : "info screen");
        StartInPics(2);
        Key(key);
        const int count = Frame().m_nCount;
        Press();
        EXPECT_FALSE(View().m_bDragging);
        EXPECT_FALSE(Tree().m_bDragging);
        EXPECT_EQ(GetCapture(), nullptr);
        Release(ViewCentre());
        EXPECT_EQ(Frame().m_nCount, count);
        EXPECT_EQ(NamesIn(Folder()).size(), 2u);
        TearDown();
    }
}

TEST_F(DragTest, HoldingTheCursorNearAnEdgeOfTheTreeScrollsItALineEvery100ms)
{
    for (int i = 10; i < 70; ++i)
        home.MakeDir(std::to_string(i));
    StartInPics(1);
    auto topRow = [this] {
        int row = 0;
        for (HTREEITEM item = Tree().GetRootItem(); item && item != Tree().GetFirstVisibleItem();
             item = Tree().GetNextVisibleItem(item))
            ++row;
        return row;
    };
    // The tree starts scrolled to the folder shown.
    for (int i = 0; i < 100 && topRow() > 0; ++i)
        Tree().SendMessage(WM_VSCROLL, SB_LINEUP);
    for (int i = 0; i < 20; ++i)
        Tree().SendMessage(WM_VSCROLL, SB_LINEDOWN);
    ASSERT_EQ(topRow(), 20);
    const CRect tree = Tree().ClientRectOnScreen();
    // Beside the labels, so that no item is selected (and scrolled into view) on the way.
    const int x = tree.right - 30;

    Press();
    struct {
        int y;
        int rows;  // scrolled in 300 ms
    } zones[] = {
        {tree.top, -3},        {tree.top + 9, -3},   {tree.top + 10, 0},   {tree.top + 200, 0},
        {tree.bottom - 10, 0}, {tree.bottom - 9, 3}, {tree.bottom - 1, 3},
    };
    for (const auto& zone : zones) {
        SCOPED_TRACE(zone.y - tree.top);
        const int before = topRow();
        MoveTo(CPoint(x, zone.y));
        PumpFor(300);
        EXPECT_EQ(topRow() - before, zone.rows);
    }
    // Outside the tree nothing scrolls, and after the drop the timer is gone.
    MoveTo(CPoint(tree.right + 40, tree.top + 2));
    PumpFor(300);
    MoveTo(CPoint(x, tree.top + 2));
    const int before = topRow();
    PumpFor(300);
    EXPECT_EQ(topRow(), before - 3);
    Release(ViewCentre());
    MoveTo(CPoint(x, tree.top + 2));
    PumpFor(300);
    EXPECT_EQ(topRow(), before - 3);
}

TEST_F(DragTest, RestingOnAFolderOpensItWithoutLoadingIt)
{
    home.MakeDir("b/inner");
    StartInPics(2);
    WriteJpeg(B() + "/q.jpg", 64, 48, JpegColor::Rgb, SolidRgb(10, 200, 10));
    const HTREEITEM b = TreeItem("Home/b/");
    auto expanded = [&] { return (Tree().GetItemState(b, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };

    Press();
    MoveTo(OnItem(b));
    PumpFor(700);
    // Every move over an item starts the wait again.
    MoveTo(OnItem(b) + CPoint(1, 0));
    PumpFor(700);
    EXPECT_FALSE(expanded());
    PumpFor(50);
    EXPECT_TRUE(expanded());
    EXPECT_NE(TreeItem("Home/b/inner/"), nullptr);
    EXPECT_EQ(Tree().GetSelectedItem(), b);
    EXPECT_EQ(Frame().m_strFolder, Folder().c_str());
    EXPECT_EQ(Frame().m_nCount, 2);
    EXPECT_EQ(Shown(), 1);
    Release(ViewCentre());
}

TEST_F(DragTest, AHoverPendingAtTheDropFiresAfterItAndLoadsTheFolderThenUnderTheCursor)
{
    home.MakeDir("c");
    WriteJpeg(home / "c/q1.jpg", 64, 48, JpegColor::Rgb, SolidRgb(10, 200, 10));
    WriteJpeg(home / "c/q2.jpg", 64, 48, JpegColor::Rgb, SolidRgb(10, 10, 200));
    StartInPics(2);

    // A copy onto b; the cursor then goes on, without the button, to c.
    Drag(OnItem(TreeItem("Home/b/")), true);
    ASSERT_EQ(NamesIn(B()).size(), 1u);
    ASSERT_EQ(Frame().m_nCount, 2);
    MoveTo(OnItem(TreeItem("Home/c/")));
    PumpFor(750);

    EXPECT_EQ(Tree().GetSelectedItem(), TreeItem("Home/c/"));
    EXPECT_EQ(Frame().m_strFolder, Home("c").c_str());
    EXPECT_EQ(List(), (std::vector<std::string>{Home("c/q1.jpg"), Home("c/q2.jpg")}));
}

TEST_F(DragTest, AfterAWheelStepTheMovedPictureIsTheEntryThatLeaves)
{
    StartInPics(3);
    screen->Wheel(ViewCentre(), 1);
    Pump();
    ASSERT_EQ(Frame().m_nCurrent, 1);
    ASSERT_EQ(Shown(), 1);

    Drag(OnItem(TreeItem("Home/b/")));

    EXPECT_EQ(NamesIn(B()), std::set<std::string>{"p001.jpg"});
    EXPECT_EQ(List(), (std::vector<std::string>{PicturePath(2), PicturePath(3)}));
    EXPECT_EQ(Shown(), 2);
}

// Each failure shows its message and loses nothing: the source stays whole, the target
// folder gets no file, not even part of one, and the list stays as it was.
TEST_F(DragTest, AFailedMoveOrCopyLosesNothing)
{
    struct {
        const char* name;
        bool copy;
        bool unwritable;  // b cannot be written into
        bool sourceGone;  // removed behind the program's back during the drag
    } cases[] = {
        {"move into a folder that cannot be written", false, true, false},
        {"copy into a folder that cannot be written", true, true, false},
        {"move of a file gone meanwhile", false, false, true},
        {"copy of a file gone meanwhile", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartInPics(2);
        const std::string source = PicturePath(1);
        const std::string bytes = ReadWholeFile(source);
        // Root passes every mode: the program then runs as a user without rights on b.
        const bool root = geteuid() == 0;
        if (c.unwritable) {
            ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
            ASSERT_EQ(chmod(Folder().c_str(), 0777), 0);
            ASSERT_EQ(chmod(B().c_str(), root ? 0755 : 0555), 0);
        }

        Press(c.copy);
        const CPoint onB = OnItem(TreeItem("Home/b/"));
        MoveTo(onB);
        if (c.sourceGone)
            fs::remove(source);
        if (c.unwritable && root) {
            ASSERT_EQ(seteuid(65534), 0);
        }
        Release(onB);
        if (c.unwritable && root) {
            ASSERT_EQ(seteuid(0), 0);
        }
        chmod(B().c_str(), 0755);

        ASSERT_EQ(screen->MessageBoxes().size(), 1u);
        EXPECT_EQ(screen->MessageBoxes()[0].text, MessageText(c.copy ? 32794 : 32788, source, B() + "/p001.jpg"));
        if (!c.sourceGone) {
            EXPECT_EQ(ReadWholeFile(source), bytes);
        }
        EXPECT_TRUE(NamesIn(B()).empty());
        EXPECT_EQ(List(), (std::vector<std::string>{PicturePath(1), PicturePath(2)}));
        EXPECT_EQ(Shown(), 1);
        TearDown();
    }
}

// A file system of its own over a folder, too small for a picture; mounted in a mount namespace
// of the test's own, so that it goes when the test program ends.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& folder) : m_folder(folder)
    {
        m_mounted = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    mount("tavilon-test", folder.c_str(), "tmpfs", 0, "size=8k") == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            umount(m_folder.c_str());
    }
    bool Mounted() const { return m_mounted; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

TEST_F(DragTest, AFullFileSystemElsewhereLosesNothing)
{
    SmallFileSystem small(B());
    if (!small.Mounted()) {
        GTEST_SKIP() << "no file system can be mounted here";
    }
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        fs::remove_all(Folder());
        home.MakeDir("Pics");
        const std::string source = WriteJpeg(Folder() + "/big.jpg", 400, 300, JpegColor::Rgb, PhotoLike(400, 300));
        const std::string bytes = ReadWholeFile(source);
        ASSERT_GT(bytes.size(), 16u * 1024);
        ASSERT_TRUE(Start({"path", "$DIR"}));

        Drag(OnItem(TreeItem("Home/b/")), copy);

        ASSERT_EQ(screen->MessageBoxes().size(), 1u);
        EXPECT_EQ(screen->MessageBoxes()[0].text, MessageText(copy ? 32794 : 32788, source, B() + "/big.jpg"));
        EXPECT_EQ(ReadWholeFile(source), bytes);
        EXPECT_TRUE(NamesIn(B()).empty());
        EXPECT_EQ(Frame().m_nCount, 1);
        EXPECT_EQ(View().m_strPath, source.c_str());
        TearDown();
    }
}

// Another program's window over the right half of b's label: a point it covers is no place of
// ours, while the left half of the label still takes the drop.
TEST_F(DragTest, AnotherProgramsWindowOverTheTreeTakesNoDrop)
{
    StartInPics(2);
    CRect label;
    ASSERT_TRUE(Tree().GetItemRect(TreeItem("Home/b/"), &label, TRUE));
    Tree().ClientToScreen(&label);
    const int middle = (label.left + label.right) / 2;
    screen->PlaceOtherWindow(CRect(middle, label.top - 20, label.right + 60, label.bottom + 20));
    const CPoint covered(middle + 1, (label.top + label.bottom) / 2);
    const CPoint beside(label.left + 1, covered.y);

    Press();
    MoveTo(beside);
    EXPECT_EQ(GetCursor(), View().m_hCursorMove);
    MoveTo(covered);
    EXPECT_EQ(GetCursor(), View().m_hCursorNoDrop);
    Release(covered);
    EXPECT_TRUE(NamesIn(B()).empty());
    EXPECT_EQ(Frame().m_nCount, 2);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(GetCapture(), nullptr);

    PumpFor(1000);  // so that the next press is no double click
    Drag(beside);
    EXPECT_EQ(NamesIn(B()), std::set<std::string>{"p001.jpg"});
    EXPECT_EQ(Shown(), 2);
}

// Whatever shows another picture while the button is held ends the drag there: a drop only
// ever moves the picture that was pressed on.
TEST_F(DragTest, AnotherPictureShownDuringADragEndsItAndTheReleaseDropsNothing)
{
    WriteSettings("\"AutoShowDelay\"=dword:00000001\n");
    struct {
        const char* name;
        bool show;  // the automatic show runs
        std::function<void()> change;
        int countAfter;
    } cases[] = {
        {"a key", false, [this] { Key(VK_SPACE); }, 3},
        {"the automatic show", true, [this] { PumpFor(1000); }, 3},
        {"a delete answered", false,
         [this] {
             screen->QueueMessageBoxAnswer(IDYES);
             Key(VK_DELETE);
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartInPics(3);
        if (c.show)
            CtrlKey('A');
        const CPoint onB = OnItem(TreeItem("Home/b/"));
        Press();
        MoveTo(onB);
        ASSERT_EQ(GetCursor(), View().m_hCursorMove);

        c.change();
        ASSERT_EQ(Shown(), 2);
        EXPECT_EQ(screen->Cursor(), nullptr);
        EXPECT_FALSE(Tree().KillTimer(1)) << "the scroll timer still runs";
        EXPECT_FALSE(Tree().m_bDragging);
        if (c.show)
            CtrlKey('S');
        MoveTo(onB + CPoint(1, 0));
        EXPECT_EQ(screen->Cursor(), nullptr);
        Release(onB);

        EXPECT_TRUE(NamesIn(B()).empty());
        EXPECT_TRUE(Exists(PicturePath(2)));
        EXPECT_EQ(Frame().m_nCount, c.countAfter);
        EXPECT_EQ(Shown(), 2);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_TRUE(screen->MessageBoxes().size() <= 1u);
        TearDown();
    }
}

// The folder the drag passed over is marked only while it lasts: afterwards the tree selects
// the folder shown again, which the close remembers; a drag ended by another picture too.
TEST_F(DragTest, AfterADragTheTreeSelectsTheFolderShownAgain)
{
    struct {
        const char* name;
        bool ctrl;
        bool endedByKey;
    } cases[] = {{"a move", false, false}, {"a copy", true, false}, {"a drag that a key ended", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyB();
        WriteSettings();
        StartInPics(3);
        const CPoint onB = OnItem(TreeItem("Home/b/"));
        Press(c.ctrl);
        MoveTo(onB);
        ASSERT_EQ(Frame().m_pSelectionView->m_pNamespace->GetTreePath(), "Home/b/");
        if (c.endedByKey)
            Key(VK_SPACE);
        Release(onB);
        EXPECT_EQ(NamesIn(B()).size(), c.endedByKey ? 0u : 1u);
        EXPECT_EQ(Frame().m_pSelectionView->m_pNamespace->GetTreePath(), "Home/Pics/");
        TearDown();
        EXPECT_NE(settings.FileText().find("\"LastUsedFolder\"=\"Home/Pics/\""), std::string::npos)
            << settings.FileText();
    }
}

// A release that never comes (another window took the pointer, with or without the display
// saying so) leaves no drag behind: the next click, on a folder too, moves nothing.
TEST_F(DragTest, ADragWhoseReleaseNeverCameEndsAtTheNextClick)
{
    for (const bool focusLost : {true, false}) {
        SCOPED_TRACE(focusLost ? "the focus went elsewhere" : "nothing said");
        StartInPics(2);
        const CPoint onB = OnItem(TreeItem("Home/b/"));
        Press();
        MoveTo(onB);
        ASSERT_EQ(GetCursor(), View().m_hCursorMove);
        if (focusLost) {
            InputEvent lost;
            lost.type = InputEvent::FocusLost;
            screen->Inject(lost);
            Pump();
            EXPECT_EQ(GetCapture(), nullptr);
            EXPECT_EQ(screen->Cursor(), nullptr);
        }
        // Without the capture the click reaches the tree, which shows b's pictures: none.
        ClickAt(InputEvent::Left, onB);
        EXPECT_TRUE(NamesIn(B()).empty());
        EXPECT_TRUE(Exists(PicturePath(1)));
        EXPECT_EQ(Frame().m_nCount, focusLost ? 0 : 2);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_FALSE(Tree().m_bDragging);
        EXPECT_FALSE(Tree().KillTimer(1)) << "the scroll timer still runs";
        TearDown();
    }
}

}
