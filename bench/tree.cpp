// Drawing a full pane of the tree control (1080 pixels high): for a tree of 100 items and of
// 100,000, each beside our own drawing of the pane's fill and the same labels with TextOut
// alone, and the large tree beside the small one.
#include "platform/afx/TreeCtrl.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WndDC.h"

#include "bench/support/Reference.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kPaneWidth = 400;
constexpr int kPaneHeight = 1080;

std::vector<std::string> FolderXpm(const char* colour)
{
    std::vector<std::string> lines{"16 16 3 1", std::string("x c ") + colour, "k c #000000", ". c None"};
    for (int y = 0; y < 16; ++y) {
        std::string row(16, '.');
        if (y >= 3 && y <= 13)
            for (int x = 1; x < 15; ++x)
                row[static_cast<size_t>(x)] = (y == 3 || y == 13 || x == 1 || x == 14) ? 'k' : 'x';
        lines.push_back(row);
    }
    return lines;
}

void AddImage(HIMAGELIST list, const char* colour)
{
    const std::vector<std::string> lines = FolderXpm(colour);
    std::vector<const char*> text;
    for (const std::string& line : lines)
        text.push_back(line.c_str());
    ImageList_AddXpm(list, text.data());
}

// A pane-high tree of count items: folders of nine expanded sub-folders, the middle in view.
struct Pane {
    CWnd parent;
    CTreeCtrl tree;
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
    struct Label {
        int x;
        int y;
        CString text;
    };
    std::vector<Label> labels;  // what the reference draws

    explicit Pane(int count)
    {
        parent.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, kPaneWidth, kPaneHeight, nullptr, nullptr);
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                    CRect(0, 0, kPaneWidth, kPaneHeight), &parent, 1);
        AddImage(images, "#E0C040");
        AddImage(images, "#F0E080");
        tree.SetImageList(images, TVSIL_NORMAL);
        std::vector<HTREEITEM> folders;
        // Numbers of one width, so that both trees draw labels of the same length.
        char text[32];
        for (int i = 0; i < count / 10; ++i) {
            std::snprintf(text, sizeof text, "Folder %05d", i);
            const HTREEITEM folder = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, 0, 1, 0, 0, 0,
                                                     TVI_ROOT, TVI_LAST);
            for (int j = 0; j < 9; ++j) {
                std::snprintf(text, sizeof text, "Photos %05d-%d", i, j);
                tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, 0, 1, 0, 0, 0, folder, TVI_LAST);
            }
            tree.Expand(folder, TVE_EXPAND);
            folders.push_back(folder);
        }
        const HTREEITEM middle = folders[folders.size() / 2 - 3];
        tree.SendMessage(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(middle));
        tree.SelectItem(tree.GetNextVisibleItem(middle));
        PumpUntilIdle();
        for (HTREEITEM item = tree.GetFirstVisibleItem(); item; item = tree.GetNextVisibleItem(item)) {
            CRect r;
            tree.GetItemRect(item, &r, TRUE);
            if (r.top >= kPaneHeight)
                break;
            labels.push_back(Label{r.left + 2, r.top + 2, tree.GetItemText(item)});
        }
    }
    ~Pane()
    {
        parent.DestroyWindow();
        ImageList_Destroy(images);
    }

    void Draw() { tree.SendMessage(WM_PAINT); }

    void DrawReference()
    {
        CClientDC dc(&tree);
        dc.FillSolidRect(0, 0, kPaneWidth, kPaneHeight, RGB(255, 255, 255));
        dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
        dc.SetBkMode(TRANSPARENT);
        for (const Label& label : labels)
            dc.TextOut(label.x, label.y, label.text);
    }
};

void BM_DrawPane_vs_own_text(benchmark::State& state)
{
    InstallHeadlessBackend(1920, 1080);
    Pane pane(static_cast<int>(state.range(0)));
    Paired(
        state, [&] { pane.Draw(); }, [&] { pane.DrawReference(); });
    state.counters["rows"] = static_cast<double>(pane.labels.size());
}
BENCHMARK(BM_DrawPane_vs_own_text)->Arg(100)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The large tree's pane against the small tree's, both drawn by the control.
void BM_DrawLargeTree_vs_own_small_tree(benchmark::State& state)
{
    InstallHeadlessBackend(1920, 1080);
    Pane small(100);
    Pane large(100000);
    Paired(
        state, [&] { large.Draw(); }, [&] { small.Draw(); });
}
BENCHMARK(BM_DrawLargeTree_vs_own_small_tree)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
