// The namespace tree in a tree control on a headless screen, over a temporary HOME: what it
// inserts, in which order, with which marks and icons, the paths of its items, tree paths,
// and that every record goes when its item does.
#include "platform/afx/TreeView.h"
#include "platform/backend/Headless.h"
#include "platform/shell/ShellHooks.h"
#include "platform/shell/ShellIcons.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"
#include "tests/support/HomeDir.h"
#include "tests/support/SettingsHome.h"
#include "tests/support/ShellAllocator.h"
#include "tests/support/TempDir.h"
#include "tree/NamespaceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// A tree view that hands its expansions, selection changes and the children counts asked of
// it to a namespace tree.
class NamespaceView : public CTreeView {
public:
    std::unique_ptr<CNamespaceTree> ns;
    CString folder = "unchanged";
    BOOL lastFound = FALSE;

protected:
    BOOL OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (message != WM_NOTIFY || !ns)
            return FALSE;
        if (hdr->code == TVN_ITEMEXPANDING)
            ns->OnItemExpanding(hdr, pResult);
        else if (hdr->code == TVN_SELCHANGED)
            lastFound = ns->OnSelChanged(hdr, pResult, folder);
        else if (hdr->code == TVN_GETDISPINFO)
            ns->OnGetDispInfo(hdr, pResult);
        else
            return FALSE;
        return TRUE;
    }
};

class NamespaceTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallHeadlessBackend(1024, 768);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 600, nullptr, nullptr));
        ASSERT_TRUE(
            view.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                        CRect(0, 0, 300, 600), &m_parent, 1));
        view.ns = std::make_unique<CNamespaceTree>(&view);
    }

    void TearDown() override
    {
        m_parent.DestroyWindow();
        view.ns.reset();
        EXPECT_EQ(allocator.Live(), 0) << "records or ID lists left behind";
        EXPECT_EQ(allocator.References(), 0u);
        InstallHeadlessBackend(1024, 768);
    }

    CTreeCtrl& Tree() { return view.GetTreeCtrl(); }
    CNamespaceTree& Ns() { return *view.ns; }

    std::vector<std::string> Labels(HTREEITEM parent)
    {
        std::vector<std::string> labels;
        for (HTREEITEM item = Tree().GetChildItem(parent); item; item = Tree().GetNextSiblingItem(item))
            labels.push_back(Tree().GetItemText(item).str());
        return labels;
    }

    HTREEITEM Child(HTREEITEM parent, const std::string& label)
    {
        for (HTREEITEM item = Tree().GetChildItem(parent); item; item = Tree().GetNextSiblingItem(item))
            if (Tree().GetItemText(item).str() == label)
                return item;
        ADD_FAILURE() << "no item " << label;
        return nullptr;
    }

    // The item reached from the top level through the labels, each level expanded on the way.
    HTREEITEM Open(const std::vector<std::string>& labels)
    {
        HTREEITEM item = TVI_ROOT;
        for (const std::string& label : labels) {
            item = Child(item, label);
            if (!item)
                return nullptr;
            Tree().Expand(item, TVE_EXPAND);
        }
        return item;
    }

    bool Expanded(HTREEITEM item) { return Tree().GetItemState(item, TVIS_EXPANDED) != 0; }

    // Folders created before the allocator counts, so that only the tree's blocks are counted.
    SettingsHome config;
    HomeDir home;
    TestShellAllocator allocator;
    NamespaceView view;

private:
    CWnd m_parent;
};

// Folders only, no dot folders, in name order (digits as numbers, case aside), each with
// the expand mark exactly when it holds a folder, and the icons of its kind.
TEST_F(NamespaceTreeTest, FillsFoldersInOrderWithTheirMarksAndIcons)
{
    for (const char* folder : {"zeta", "Photos10b", "photos 10/sub", "Photos 2", ".dot/inside"})
        home.MakeDir(folder);
    home.WriteFile("only files/a.jpg", "x");
    home.WriteFile("notes.txt", "x");
    Ns().SetSystemImageList();
    EXPECT_EQ(Tree().GetImageList(TVSIL_NORMAL), ShellSystemImageList());
    Ns().FillRoot();
    EXPECT_EQ(Labels(TVI_ROOT), (std::vector<std::string>{"Home", "Computer", "Network"}));
    EXPECT_TRUE(Tree().ItemHasChildren(Child(TVI_ROOT, "Home")));
    EXPECT_TRUE(Tree().ItemHasChildren(Child(TVI_ROOT, "Computer")));
    EXPECT_FALSE(Tree().ItemHasChildren(Child(TVI_ROOT, "Network")));

    const HTREEITEM homeItem = Open({"Home"});
    ASSERT_TRUE(Expanded(homeItem));
    const std::vector<std::string> order{"only files", "Photos 2", "photos 10", "Photos10b", "zeta"};
    EXPECT_EQ(Labels(homeItem), order);
    for (const std::string& label : order)
        EXPECT_EQ(Tree().ItemHasChildren(Child(homeItem, label)), label == "photos 10") << label;

    int image = -1, selectedImage = -1;
    Tree().GetItemImage(homeItem, image, selectedImage);
    EXPECT_EQ(image, ShellIconHome);
    Tree().GetItemImage(Child(homeItem, "zeta"), image, selectedImage);
    EXPECT_EQ(image, ShellIconFolder);
    EXPECT_EQ(selectedImage, ShellIconOpenFolder);

    // Collapsed and expanded again, the level is not filled twice.
    Tree().Expand(homeItem, TVE_COLLAPSE);
    Tree().Expand(homeItem, TVE_EXPAND);
    EXPECT_EQ(Labels(homeItem), order);
}

// Names are kept byte for byte, and each item gives its folder's whole path, also one past
// 259 bytes; the virtual folders and no selection give none.
TEST_F(NamespaceTreeTest, SelectedFolderPaths)
{
    const std::string longName(100, 'L');
    const std::vector<std::string> odd{"a b", "100%", "it's \"q\"", "caf\xE9", "(x)"};
    for (const std::string& name : odd)
        home.MakeDir(name);
    home.MakeDir(longName + "/" + longName + "/" + longName);
    Ns().FillRoot();

    CString path = "unchanged";
    EXPECT_FALSE(Ns().GetSelectedFolderPath(path));
    Tree().SelectItem(Child(TVI_ROOT, "Home"));
    ASSERT_TRUE(Ns().GetSelectedFolderPath(path));
    EXPECT_EQ(path.str(), home.path());

    const HTREEITEM homeItem = Open({"Home"});
    for (const std::string& name : odd) {
        SCOPED_TRACE(name);
        Tree().SelectItem(Child(homeItem, name));
        ASSERT_TRUE(Ns().GetSelectedFolderPath(path));
        EXPECT_EQ(path.str(), home / name);
    }
    Tree().SelectItem(Open({"Home", longName, longName, longName}));
    ASSERT_TRUE(Ns().GetSelectedFolderPath(path));
    EXPECT_EQ(path.str(), home / (longName + "/" + longName + "/" + longName));
    EXPECT_GT(path.GetLength(), 259);

    for (const char* name : {"Computer", "Network"}) {
        path = "unchanged";
        Tree().SelectItem(Child(TVI_ROOT, name));
        EXPECT_FALSE(Ns().GetSelectedFolderPath(path)) << name;
        EXPECT_EQ(path, "unchanged") << name;
    }
}

// When the allocator gives out, the folder's enumeration ends: what was inserted stays, in
// order, and nothing of the failed item is left behind.
TEST_F(NamespaceTreeTest, FailingAllocatorKeepsAndSortsTheItemsSoFar)
{
    const std::vector<std::string> all{"a1", "a2", "a10", "B", "c"};
    for (const std::string& name : all)
        home.MakeDir(name);
    size_t before = 0;
    for (int allowed = 0; allowed <= 30; ++allowed) {
        Ns().FillRoot();
        allocator.FailAfter(allowed);
        const HTREEITEM homeItem = Open({"Home"});
        allocator.FailAfter(-1);
        const std::vector<std::string> labels = Labels(homeItem);
        ASSERT_GE(labels.size(), before) << allowed;
        before = labels.size();
        // A subsequence of the full order: the items so far, sorted.
        size_t next = 0;
        for (const std::string& label : labels) {
            while (next < all.size() && all[next] != label)
                ++next;
            EXPECT_LT(next, all.size()) << label << " out of order with " << allowed << " allocations";
        }
    }
    EXPECT_EQ(before, all.size());
}

// Selecting a folder fills its children at once; expanding it then inserts nothing twice.
// A virtual folder's selection gives no path and leaves the string as it was.
TEST_F(NamespaceTreeTest, SelectionFillsTheChildrenOnce)
{
    home.MakeDir("a/b1/c");
    home.MakeDir("a/b2");
    Ns().FillRoot();
    const HTREEITEM a = Child(Open({"Home"}), "a");
    Tree().SelectItem(a);
    EXPECT_TRUE(view.lastFound);
    EXPECT_EQ(view.folder.str(), home / "a");
    EXPECT_FALSE(Expanded(a));
    EXPECT_EQ(Labels(a), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_NE(Tree().GetItemState(a, TVIS_EXPANDEDONCE), 0u);
    Tree().Expand(a, TVE_EXPAND);
    EXPECT_EQ(Labels(a), (std::vector<std::string>{"b1", "b2"}));

    Tree().SelectItem(Child(TVI_ROOT, "Network"));
    EXPECT_FALSE(view.lastFound);
    EXPECT_EQ(view.folder.str(), home / "a");
}

// The computer's volumes come and go: expanded again, it lists those mounted then. A volume
// still there keeps its item, and what was opened below it; two of one name have two paths.
TEST_F(NamespaceTreeTest, TheComputerListsTheVolumesOfTheTimeItIsExpanded)
{
    TempDir system;
    auto mounts = [&](const std::vector<std::string>& points) {
        std::string table = "root / ext4 rw 0 0\n";
        for (const std::string& point : points)
            table += "disk " + point + " ext4 rw 0 0\n";
        SetMountTableFile(system.WriteFile("mounts", table).c_str());
    };
    mounts({"/mnt/stick", "/mnt/disk", "/media/stick", "/mnt/old"});
    Ns().FillRoot();
    Ns().SelectTreePath("Computer/stick (2)/");
    EXPECT_EQ(Ns().GetTreePath().str(), "Computer/stick (2)/");
    const HTREEITEM computer = Child(TVI_ROOT, "Computer");
    EXPECT_EQ(Labels(computer), (std::vector<std::string>{"File System", "disk", "old", "stick", "stick (2)"}));
    const HTREEITEM disk = Child(computer, "disk");
    const HTREEITEM root = Open({"Computer", "File System"});

    Tree().Expand(computer, TVE_COLLAPSE);
    mounts({"/mnt/disk", "/mnt/card"});
    Tree().Expand(computer, TVE_EXPAND);
    EXPECT_EQ(Labels(computer), (std::vector<std::string>{"File System", "card", "disk"}));
    EXPECT_EQ(Child(computer, "disk"), disk);
    EXPECT_EQ(Child(computer, "File System"), root);
    EXPECT_TRUE(Expanded(root));

    Tree().Expand(computer, TVE_COLLAPSE);
    Tree().Expand(computer, TVE_EXPAND);
    EXPECT_EQ(Labels(computer), (std::vector<std::string>{"File System", "card", "disk"}));
    SetMountTableFile(nullptr);
}

TEST_F(NamespaceTreeTest, TreePaths)
{
    home.MakeDir("a/b/c");
    home.MakeDir("a/b2");
    home.MakeDir("photos 10");
    struct {
        const char* target;
        const char* selected;  // its tree path, "" for none
    } cases[] = {
        {"Home/a/b/c/", "Home/a/b/c/"},
        {"Home/a/b/gone/", "Home/a/b/"},  // renamed or removed: the levels that still match
        {"Home/a/b", "Home/a/"},          // without its "/", b is not named
        {"Home/photos 1/", "Home/"},      // no prefix of a longer name
        {"home/a/", ""},                  // case counts
        {"Nowhere/a/", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Ns().FillRoot();
        view.folder = "unchanged";
        Ns().SelectTreePath(c.target);
        EXPECT_EQ(Ns().GetTreePath().str(), c.selected);
        const HTREEITEM selected = Tree().GetSelectedItem();
        if (*c.selected == 0) {
            EXPECT_EQ(selected, nullptr);
            EXPECT_EQ(view.folder, "unchanged");
            continue;
        }
        CRect row;
        EXPECT_TRUE(Tree().GetItemRect(selected, &row, FALSE)) << "not visible";
        std::string expected = home.path() + "/" + std::string(c.selected).substr(5);
        if (expected.back() == '/')
            expected.pop_back();
        EXPECT_EQ(view.folder.str(), expected);
    }
}

// A long listing reads the sub-folder marks of the rows it draws, no others: the folders
// opened (as the file system reports it) are those of the rows in view, and a page further
// down those that come into view then.
TEST_F(NamespaceTreeTest, ALongListingReadsTheMarksOfTheRowsDrawnOnly)
{
    constexpr int kFolders = 200;
    std::vector<std::string> folders;
    for (int i = 0; i < kFolders; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d", i);
        folders.push_back(name);
        home.MakeDir("many/" + folders.back() + (i % 2 ? "" : "/inner"));
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    std::map<int, std::string> watched;
    for (const std::string& name : folders)
        watched[inotify_add_watch(watch, (home / ("many/" + name)).c_str(), IN_OPEN)] = name;
    ASSERT_EQ(watched.size(), folders.size());
    ASSERT_FALSE(watched.contains(-1));
    auto opened = [&] {
        std::set<std::string> found;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t size; (size = read(watch, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                found.insert(watched[event->wd]);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return found;
    };
    // The folders of the rows that touch the pane.
    auto inView = [&] {
        std::map<std::string, HTREEITEM> shown;
        for (HTREEITEM item = Tree().GetFirstVisibleItem(); item; item = Tree().GetNextVisibleItem(item)) {
            CRect row;
            if (!Tree().GetItemRect(item, &row, FALSE) || row.top >= 600)
                break;
            if (const std::string label = Tree().GetItemText(item).str(); label.starts_with("f"))
                shown[label] = item;
        }
        return shown;
    };
    auto names = [](const std::map<std::string, HTREEITEM>& items) {
        std::set<std::string> keys;
        for (const auto& entry : items)
            keys.insert(entry.first);
        return keys;
    };

    Ns().FillRoot();
    Open({"Home", "many"});
    PumpUntilIdle();
    const std::set<std::string> first = names(inView());
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(opened(), first);

    Tree().SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    PumpUntilIdle();
    const std::map<std::string, HTREEITEM> shown = inView();
    std::set<std::string> second = names(shown);
    for (const std::string& name : first)
        second.erase(name);
    EXPECT_GT(second.size(), 20u);
    EXPECT_EQ(opened(), second);

    // The marks read are kept: every folder in view has its button exactly when it holds one.
    for (const auto& [label, item] : shown)
        EXPECT_EQ(Tree().ItemHasChildren(item), std::stoi(label.substr(1)) % 2 == 0) << label;
    EXPECT_TRUE(opened().empty());
    close(watch);
}

// Filled, expanded everywhere and destroyed: every record, list and folder reference goes
// (the sanitizers' leak check sees the folders themselves).
TEST_F(NamespaceTreeTest, ALargeTreeLeavesNothingBehind)
{
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03d/inner", i);
        home.MakeDir(name);
    }
    Ns().SetSystemImageList();
    Ns().FillRoot();
    const HTREEITEM homeItem = Open({"Home"});
    int expanded = 0;
    for (HTREEITEM item = Tree().GetChildItem(homeItem); item; item = Tree().GetNextSiblingItem(item))
        expanded += Tree().Expand(item, TVE_EXPAND) ? 1 : 0;
    EXPECT_EQ(expanded, 300);
    EXPECT_EQ(Tree().GetCount(), 3u + 300u + 300u);
    EXPECT_GT(allocator.Live(), 0);
    PumpUntilIdle();
}

}
