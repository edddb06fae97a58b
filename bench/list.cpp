// The picture list beside a plain readdir loop with std::sort over the same folders: the
// loop trusts the listing's file kinds, keeps the full paths of the names ending in ".jpg" or
// ".jpeg" and sorts them by their bytes.
#include "frame/MainFrame.h"

#include "bench/support/Reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Times the picture list's folder loading and its sorting against plain readdir and std::sort
// versions of the same work. main makes a temporary root, stores it here, fills the flat and tree
// folders under it, runs the benchmarks and removes it all. Every folder path derives from this
// string, so it must be set before the folder functions are called. Each benchmark gives Paired
// its two contenders as lambdas, and the sort benchmark adds a third that rebuilds the input.
std::string g_root;

std::string FlatFolder() { return g_root + "/flat"; }
std::string TreeFolder() { return g_root + "/tree"; }

void MakeEmptyFile(const std::string& path)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    close(fd);
}

std::string PictureName(int n)
{
    // Every third name is in upper case: 0 gives IMG_000000.JPG and 1 gives img_000001.jpg, so
    // matching and sorting both meet mixed case.
    char name[32];
    std::snprintf(name, sizeof name, n % 3 ? "img_%06d.jpg" : "IMG_%06d.JPG", n);
    return name;
}

// 100,000 pictures in one folder, created in a shuffled order; 2,000 folders of 20 pictures.
void MakeFolders()
{
    fs::create_directories(FlatFolder());
    std::vector<int> numbers(100000);
    for (int i = 0; i < 100000; ++i)
        numbers[static_cast<size_t>(i)] = i;
    // The fixed seed repeats the same creation order on each run.
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(1));
    for (int n : numbers)
        MakeEmptyFile(FlatFolder() + "/" + PictureName(n));

    for (int top = 0; top < 40; ++top) {
        std::string upper = TreeFolder() + "/d" + std::to_string(top);
        for (int sub = 0; sub < 50; ++sub) {
            // Sub 0 is the upper folder itself, so each of the 40 holds 20 pictures and 49
            // sub-folders: 40 x 50 = 2,000 folders, 40,000 pictures.
            std::string folder = sub == 0 ? upper : upper + "/e" + std::to_string(sub);
            fs::create_directories(folder);
            for (int n = 0; n < 20; ++n)
                MakeEmptyFile(folder + "/" + PictureName(n));
        }
    }
}

// Only the name is lowered, so the suffix must be given in lower case.
bool EndsWithNoCase(const char* name, size_t length, const char* suffix)
{
    size_t n = std::strlen(suffix);
    if (length < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (AsciiLower(name[length - n + i]) != suffix[i])
            return false;
    return true;
}

bool IsPictureName(const char* name)
{
    size_t length = std::strlen(name);
    return EndsWithNoCase(name, length, ".jpg") || EndsWithNoCase(name, length, ".jpeg");
}

// Appends to paths without clearing it, which lets the recursion share one vector. dir must end in
// a slash, since names are joined to it directly; a folder that can't be opened adds nothing.
void ReadFolder(const std::string& dir, bool recursive, std::vector<std::string>& paths)
{
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    while (dirent* entry = readdir(d)) {
        // Besides hidden entries this drops "." and "..", which would otherwise send the recursion
        // back into the same folders.
        if (entry->d_name[0] == '.')
            continue;
        if (entry->d_type == DT_DIR) {
            if (recursive)
                ReadFolder(dir + entry->d_name + "/", true, paths);
        } else if (entry->d_type == DT_REG && IsPictureName(entry->d_name)) {
            paths.push_back(dir + entry->d_name);
        }
    }
    closedir(d);
}

// The picture list beside the plain loop over the same folder, in one alternating loop.
void LoadFolder(benchmark::State& state, std::string (*folderOf)(), bool includeSubdirs)
{
    const std::string folder = folderOf();
    CMainFrame frame;
    size_t count = 0;
    Paired(
        state,
        [&] {
            frame.LoadFolder(folder.c_str(), includeSubdirs);
            benchmark::DoNotOptimize(frame.m_nCount);
        },
        [&] {
            // A new vector each round, so the paths of earlier rounds are not counted again.
            std::vector<std::string> paths;
            ReadFolder(folder + "/", includeSubdirs, paths);
            std::sort(paths.begin(), paths.end());
            count = paths.size();
            benchmark::DoNotOptimize(paths.data());
        });
    state.counters["pictures"] = frame.m_nCount;
    // Compares only the number of pictures from the last round, not their order.
    if (count != static_cast<size_t>(frame.m_nCount))
        state.SkipWithError("the reference found another number of pictures");
}

// The sort step alone, on names that arrive already in order or in reverse order, beside
// std::sort of the same paths.
class SortingFrame : public CMainFrame {
public:
    void Fill(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            AddPicture("/pictures/", name.c_str());
    }
    // The bounds are inclusive: 100,000 pictures give 0 to 99,999.
    void Sort() { SortPictures(0, m_Pictures.GetSize() - 1); }
};

std::vector<std::string> SortInput(bool reversed)
{
    std::vector<std::string> names;
    // Starting at 1000000 gives every number seven digits, so byte order equals numeric order;
    // unpadded, img_10 would sort before img_9.
    for (int n = 0; n < 100000; ++n)
        names.push_back("img_" + std::to_string(1000000 + n) + ".jpg");
    if (reversed)
        std::reverse(names.begin(), names.end());
    return names;
}

void SortPictures(benchmark::State& state, bool reversed)
{
    const std::vector<std::string> names = SortInput(reversed);
    // Null until the third lambda below has run, so that one must come before the first sort.
    std::unique_ptr<SortingFrame> frame;
    std::vector<std::string> paths;
    Paired(
        state, [&] { frame->Sort(); },
        [&] {
            std::sort(paths.begin(), paths.end());
            benchmark::DoNotOptimize(paths.data());
        },
        [&] {
            // Sorting leaves the list in order, so a reversed input has to be built again before
            // it is sorted again.
            frame = std::make_unique<SortingFrame>();
            frame->Fill(names);
            paths.clear();
            for (const std::string& name : names)
                paths.push_back("/pictures/" + name);
        });
}
}

// The function is passed rather than its result, because registration happens before main has set
// the root.
BENCHMARK_CAPTURE(LoadFolder, flat, FlatFolder, false)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(LoadFolder, flat_with_subdirs, FlatFolder, true)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(LoadFolder, tree, TreeFolder, true)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(SortPictures, in_order, false)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(SortPictures, reversed, true)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::string pattern = (fs::temp_directory_path() / "tavilon-bench-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the string then holds the real path.
    if (!mkdtemp(pattern.data()))
        return 1;
    g_root = pattern;
    // The frame reads its settings: keep them away from the user's own.
    fs::create_directories(g_root + "/config");
    // Must precede the benchmarks, which construct the frames.
    setenv("XDG_CONFIG_HOME", (g_root + "/config").c_str(), 1);
    MakeFolders();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(g_root);
    return 0;
}
