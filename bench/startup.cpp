// Start-up to the first drawn picture on a 1920 x 1080 headless screen, with "LastUsedFolder"
// five levels below Home, each level holding 1,000 sibling folders, beside the same start
// with "path" naming that folder (which the tree does not look for).
#include "app/TavilonApp.h"
#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"
#include "tests/support/HomeDir.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLevels = 5;
constexpr int kSiblings = 1000;

// Home/level1 0500/level2 0500/... with 999 empty siblings on each level, and a 12-megapixel
// photograph in the deepest folder.
struct Folders {
    HomeDir home;
    std::string treePath = "Home/";
    std::string deepest;

    Folders()
    {
        std::string path;
        char name[32];
        for (int level = 1; level <= kLevels; ++level) {
            for (int i = 0; i < kSiblings; ++i) {
                std::snprintf(name, sizeof name, "level%d %04d", level, i);
                home.MakeDir(path + name);
            }
            std::snprintf(name, sizeof name, "level%d %04d", level, kSiblings / 2);
            path += std::string(name) + "/";
            treePath += std::string(name) + "/";
        }
        deepest = home / path.substr(0, path.size() - 1);
        home.WriteFile(path + "photo.jpg", EncodeJpeg(4000, 3000, JpegColor::Rgb, PhotoLike(4000, 3000)));
    }
};

// A settings folder of its own for each kind of start, since each start writes its last
// folder at its end.
class Start {
public:
    explicit Start(std::vector<std::string> words, const std::string& lastUsedFolder) : m_words(std::move(words))
    {
        m_config.WriteFile("tavilon/settings.reg", "REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n"
                                                   "\"LastUsedFolder\"=\"" +
                                                       lastUsedFolder + "\"\n");
        m_argv.push_back("tavilon");
        for (const std::string& word : m_words)
            m_argv.push_back(word.c_str());
    }

    // From the start to the first picture drawn; false when no picture is shown.
    bool Run()
    {
        setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
        m_app = std::make_unique<CTavilonApp>();
        m_app->m_argc = static_cast<int>(m_argv.size());
        m_app->m_argv = m_argv.data();
        const BOOL started = m_app->InitInstance();
        PumpUntilIdle();
        return started && Frame()->m_bHavePictures && !Frame()->m_pPictureView->m_strPath.IsEmpty();
    }

    void End()
    {
        if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd())
            m_app->m_pMainWnd->DestroyWindow();
        PumpUntilIdle();
        m_app.reset();
        InstallHeadlessBackend(1920, 1080);
    }

private:
    CMainFrame* Frame() const { return static_cast<CMainFrame*>(m_app->m_pMainWnd); }

    TempDir m_config;
    std::vector<std::string> m_words;
    std::vector<const char*> m_argv;
    std::unique_ptr<CTavilonApp> m_app;
};

// Alternating, each program ended before the other starts: only one may run at a time.
void BM_StartAtTheLastFolder_vs_own_path(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Folders folders;
    InstallHeadlessBackend(1920, 1080);
    Start fromTree({}, folders.treePath);
    Start fromPath({"path", folders.deepest}, "");
    bool shown = true;
    double oursTotal = 0;
    double referenceTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        shown = fromTree.Run() && shown;
        const double ours = std::chrono::duration<double>(Clock::now() - start).count();
        fromTree.End();
        const auto middle = Clock::now();
        shown = fromPath.Run() && shown;
        referenceTotal += std::chrono::duration<double>(Clock::now() - middle).count();
        fromPath.End();
        oursTotal += ours;
        state.SetIterationTime(ours);
    }
    state.counters["reference_ms"] = referenceTotal * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = oursTotal / referenceTotal;
    if (!shown)
        state.SkipWithError("a start showed no picture");
}
BENCHMARK(BM_StartAtTheLastFolder_vs_own_path)->UseManualTime()->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
