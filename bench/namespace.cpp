// Expanding a folder of 10,000 sub-folders, each holding one sub-folder, in the folder tree:
// from TVN_ITEMEXPANDING to the drawn rows, beside a plain loop doing what the expansion does:
// the mount table read, the folder listed with readdir, its sub-folders' names sorted in the
// tree's order, and only the sub-folders whose rows were drawn opened until their first
// sub-folder, as many as the tree asked about.
#include "platform/afx/TreeView.h"
#include "platform/backend/Headless.h"
#include "platform/shell/NameOrder.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"
#include "tests/support/HomeDir.h"
#include "tests/support/SettingsHome.h"
#include "tree/NamespaceTree.h"

#include "bench/support/Reference.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <mntent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFolders = 10000;

// A tree view that hands its expansions and the children counts asked of it to a namespace
// tree, as the folder tree does; it counts the children counts asked.
class NamespaceView : public CTreeView {
public:
    std::unique_ptr<CNamespaceTree> ns;
    int childrenAsked = 0;

protected:
    BOOL OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (message != WM_NOTIFY)
            return FALSE;
        if (hdr->code == TVN_ITEMEXPANDING) {
            ns->OnItemExpanding(hdr, pResult);
        } else if (hdr->code == TVN_GETDISPINFO) {
            if (reinterpret_cast<NMTVDISPINFOA*>(lParam)->item.mask & TVIF_CHILDREN)
                ++childrenAsked;
            ns->OnGetDispInfo(hdr, pResult);
        } else {
            return FALSE;
        }
        return TRUE;
    }
};

// A folder, or a link to one; the listing's kind is trusted when it gives one.
bool IsFolder(int parent, const dirent* entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return false;
    struct stat st;
    return fstatat(parent, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool HasFolder(const std::string& path)
{
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.' && IsFolder(dirfd(dir), entry)) {
            found = true;
            break;
        }
    closedir(dir);
    return found;
}

// The reference: the mount points in the folder, the names of its sub-folders sorted, and for
// the first checked of them whether each has a sub-folder.
struct Listing {
    std::vector<std::string> mountPoints;
    std::vector<std::string> names;
    std::vector<bool> hasFolder;
};

void ReadFolder(const std::string& path, int checked, Listing& listing)
{
    listing.mountPoints.clear();
    listing.names.clear();
    listing.hasFolder.clear();
    const std::string prefix = path + "/";
    if (std::FILE* table = setmntent("/proc/self/mounts", "r")) {
        while (const mntent* mount = getmntent(table))
            if (std::strncmp(mount->mnt_dir, prefix.c_str(), prefix.size()) == 0 &&
                !std::strchr(mount->mnt_dir + prefix.size(), '/'))
                listing.mountPoints.emplace_back(mount->mnt_dir + prefix.size());
        endmntent(table);
    }
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.' && IsFolder(dirfd(dir), entry))
            listing.names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(listing.names.begin(), listing.names.end(),
              [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
    for (int i = 0; i < checked && i < static_cast<int>(listing.names.size()); ++i)
        listing.hasFolder.push_back(HasFolder(prefix + listing.names[static_cast<std::size_t>(i)]));
    benchmark::DoNotOptimize(listing.names.data());
}

// Whether the reference found the tree's children in the tree's order and checked just the
// sub-folders that the tree asked about, with the same answers.
bool SameWork(const CTreeCtrl& tree, HTREEITEM folder, const Listing& listing, int checked)
{
    if (listing.hasFolder.size() != static_cast<std::size_t>(checked))
        return false;
    std::size_t i = 0;
    for (HTREEITEM child = tree.GetChildItem(folder); child; child = tree.GetNextSiblingItem(child), ++i)
        if (i >= listing.names.size() || tree.GetItemText(child) != listing.names[i].c_str() ||
            (i < listing.hasFolder.size() && !tree.ItemHasChildren(child) != !listing.hasFolder[i]))
            return false;
    return i == listing.names.size();
}

void BM_ExpandTenThousandFolders(benchmark::State& state)
{
    SettingsHome config;
    HomeDir home;
    char name[32];
    for (int i = 0; i < kFolders; ++i) {
        std::snprintf(name, sizeof name, "big/folder %05d/inner", i);
        home.MakeDir(name);
    }
    InstallHeadlessBackend(1920, 1080);
    CWnd parent;
    parent.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 1080, nullptr, nullptr);
    NamespaceView view;
    view.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                CRect(0, 0, 300, 1080), &parent, 1);
    view.ns = std::make_unique<CNamespaceTree>(&view);
    view.ns->SetSystemImageList();
    HTREEITEM big = nullptr;
    Listing listing;
    int checked = 0;
    Paired(
        state,
        [&] {
            view.childrenAsked = 0;
            view.Expand(big, TVE_EXPAND);
            PumpUntilIdle();
            checked = view.childrenAsked;
        },
        [&] { ReadFolder(home / "big", checked, listing); },
        [&] {
            // A tree whose folder was never expanded.
            view.ns->FillRoot();
            const HTREEITEM homeItem = view.GetRootItem();
            view.Expand(homeItem, TVE_EXPAND);
            big = view.GetChildItem(homeItem);
            PumpUntilIdle();
        });
    state.counters["items"] = static_cast<double>(view.GetCount());
    state.counters["folders"] = static_cast<double>(listing.names.size());
    state.counters["checked"] = checked;
    if (!SameWork(view, big, listing, checked))
        state.SkipWithError("the reference did other work than the expansion");
    parent.DestroyWindow();
}
BENCHMARK(BM_ExpandTenThousandFolders)->UseManualTime()->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
