// Expanding a folder of 10,000 sub-folders, each holding one sub-folder, in the folder tree:
// from TVN_ITEMEXPANDING to the drawn rows, beside a plain loop that reads the folder with
// readdir, opens each child until its first sub-folder, and sorts the names in the same order.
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

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFolders = 10000;

// A tree view that hands its expansions and the children counts asked of it to a namespace
// tree, as the folder tree does.
class NamespaceView : public CTreeView {
public:
    std::unique_ptr<CNamespaceTree> ns;

protected:
    BOOL OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (message != WM_NOTIFY)
            return FALSE;
        if (hdr->code == TVN_ITEMEXPANDING)
            ns->OnItemExpanding(hdr, pResult);
        else if (hdr->code == TVN_GETDISPINFO)
            ns->OnGetDispInfo(hdr, pResult);
        else
            return FALSE;
        return TRUE;
    }
};

bool IsFolder(const std::string& parent, const dirent* entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return false;
    DIR* dir = opendir((parent + "/" + entry->d_name).c_str());
    if (dir)
        closedir(dir);
    return dir != nullptr;
}

// The reference: the names of the folder's sub-folders, sorted, and whether each has one.
void ReadFolder(const std::string& path, std::vector<std::pair<std::string, bool>>& folders)
{
    folders.clear();
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || !IsFolder(path, entry))
            continue;
        const std::string child = path + "/" + entry->d_name;
        bool hasFolder = false;
        if (DIR* inner = opendir(child.c_str())) {
            while (const dirent* grandchild = readdir(inner))
                if (grandchild->d_name[0] != '.' && IsFolder(child, grandchild)) {
                    hasFolder = true;
                    break;
                }
            closedir(inner);
        }
        folders.emplace_back(entry->d_name, hasFolder);
    }
    closedir(dir);
    std::sort(folders.begin(), folders.end(),
              [](const auto& a, const auto& b) { return CompareNames(a.first, b.first) < 0; });
    benchmark::DoNotOptimize(folders.data());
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
    std::vector<std::pair<std::string, bool>> folders;
    Paired(
        state,
        [&] {
            view.Expand(big, TVE_EXPAND);
            PumpUntilIdle();
        },
        [&] { ReadFolder(home / "big", folders); },
        [&] {
            // A tree whose folder was never expanded.
            view.ns->FillRoot();
            const HTREEITEM homeItem = view.GetRootItem();
            view.Expand(homeItem, TVE_EXPAND);
            big = view.GetChildItem(homeItem);
            PumpUntilIdle();
        });
    state.counters["items"] = static_cast<double>(view.GetCount());
    state.counters["folders"] = static_cast<double>(folders.size());
    parent.DestroyWindow();
}
BENCHMARK(BM_ExpandTenThousandFolders)->UseManualTime()->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
