// The preview strip's drawing, each beside libjpeg-turbo's own decoding of the same files at
// the preview scale (1/8, fast transform, no fancy upsampling).
#include "frame/MainFrame.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/WinApp.h"
#include "platform/backend/Headless.h"
#include "platform/window/MessageLoop.h"
#include "strip/PreView.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/SettingsHome.h"
#include "tests/support/TempDir.h"

#include "bench/support/Reference.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {
// More pictures than the preview cache holds, so that a step forward always decodes.
constexpr int kPictureCount = 40;

// One 6000 x 4000 photograph under many names: the cache is keyed by path.
struct Folder {
    TempDir dir;
    std::string first;

    Folder()
    {
        first = dir.WriteFile("p000.jpg", EncodeJpeg(6000, 4000, JpegColor::Rgb, PhotoLike(6000, 4000)));
        for (int i = 1; i < kPictureCount; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "p%03d.jpg", i);
            std::filesystem::create_hard_link(first, dir / name);
        }
    }
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

// The main window with its panes on a headless screen, the folder loaded.
struct Window {
    SettingsHome home;
    std::unique_ptr<CWinApp> app;
    CMainFrame* frame = nullptr;
    CPreView* strip = nullptr;

    explicit Window(int stripWidth)
    {
        InstallHeadlessBackend(1280, 1024);
        app = std::make_unique<CWinApp>();
        auto* doc = new CSingleDocTemplate(128, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CMainFrame),
                                           RUNTIME_CLASS(CPreView));
        app->AddDocTemplate(doc);
        doc->OpenDocumentFile(nullptr);
        frame = static_cast<CMainFrame*>(app->m_pMainWnd);
        frame->ShowWindow(SW_SHOWNORMAL);
        strip = frame->m_pPreView;
        CRect r;
        strip->GetWindowRect(&r);
        strip->GetParent()->ScreenToClient(&r);
        strip->MoveWindow(r.left, r.top, stripWidth, r.Height());
        PumpUntilIdle();
        frame->LoadFolder(CString(TheFolder().dir.path().c_str()), FALSE);
        PumpUntilIdle();
    }
    ~Window()
    {
        frame->DestroyWindow();
        app.reset();
        InstallHeadlessBackend(1024, 768);
    }
};



// A forward step once the frame is on the middle cell: one scroll and one new preview, decoded
// by the loop after the step (or read ahead by it for the next one).
void ScrollingStep(benchmark::State& state)
{
    Window window(600);
    CMainFrame& frame = *window.frame;
    for (int i = 0; i < 2; ++i) {
        ++frame.m_nCurrent;
        window.strip->StepNext();
    }
    ReferenceDecoder decoder(ReadWholeFile(TheFolder().first));
    Paired(
        state,
        [&] {
            ++frame.m_nCurrent;
            window.strip->StepNext();
            PumpUntilIdle();
        },
        [&] { decoder.Decode(8, true); });
}
BENCHMARK(ScrollingStep)->Unit(benchmark::kMillisecond)->UseManualTime();

// All eight cells of a 1000-pixel pane drawn from files, and the one preview read ahead; each
// round shows eight pictures not shown in the rounds that the cache remembers.
void DrawEightPreviews(benchmark::State& state)
{
    Window window(1000);
    CMainFrame& frame = *window.frame;
    ReferenceDecoder decoder(ReadWholeFile(TheFolder().first));
    Paired(
        state,
        [&] {
            frame.m_nCurrent = (frame.m_nCurrent + 8) % kPictureCount;
            window.strip->DrawPreviews();
            PumpUntilIdle();
        },
        [&] {
            for (int i = 0; i < 8; ++i)
                decoder.Decode(8, true);
        });
}
BENCHMARK(DrawEightPreviews)->Unit(benchmark::kMillisecond)->UseManualTime();

// Steps back and forth over previews just shown: both scroll, neither decodes.
void CachedSteps(benchmark::State& state)
{
    Window window(600);
    CMainFrame& frame = *window.frame;
    for (int i = 0; i < 2; ++i) {
        ++frame.m_nCurrent;
        window.strip->StepNext();
    }
    ReferenceDecoder decoder(ReadWholeFile(TheFolder().first));
    Paired(
        state,
        [&] {
            ++frame.m_nCurrent;
            window.strip->StepNext();
            --frame.m_nCurrent;
            window.strip->StepPrevious();
        },
        [&] { decoder.Decode(8, true); });
}
BENCHMARK(CachedSteps)->Unit(benchmark::kMillisecond)->UseManualTime();
}  // namespace

BENCHMARK_MAIN();
