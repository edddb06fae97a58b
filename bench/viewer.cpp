// The whole viewer on a 1920 x 1080 headless screen, with its decoding threads as on the real
// screen: from a next-picture key to the drawn picture, each beside a reference measured in
// the same run (for keys back to back, libjpeg-turbo decoding the same files at the same scale
// with the same read-ahead and the picture drawn; for a step in the strip, the same file
// decoded at the preview scale; for a cached picture, our halftone draw alone with its area
// sent to the screen; for a read-ahead picture, our cached step).
#include "app/TavilonApp.h"
#include "frame/MainFrame.h"
#include "picture/ColourProfile.h"
#include "picture/DecodeRunner.h"
#include "pictureview/PictureView.h"
#include "platform/backend/Backend.h"
#include "platform/window/WindowSystem.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Screen.h"
#include "platform/window/WndDC.h"
#include "strip/PreView.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/Profiles.h"
#include "tests/support/SettingsHome.h"
#include "tests/support/TempDir.h"

#include "bench/support/Photos.h"
#include "bench/support/Reference.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// One photograph under many names (hard links), so that every name is a picture of its own
// to the caches while the encoding is paid once.
struct Photo {
    TempDir dir;
    std::string file;
    std::string bytes;
    unsigned denominator;  // the scale the picture view decodes it at on the 1920 x 1080 screen

    // icc: a profile to embed, or none.
    Photo(int width, int height, unsigned viewDenominator, const std::string& icc = "") : denominator(viewDenominator)
    {
        bytes = CameraPhoto(width, height);
        if (!icc.empty())
            bytes = WithIccProfile(bytes, icc);
        file = dir.WriteFile("photo.jpg", bytes);
        std::printf("%d x %d file: %.1f MB\n", width, height, static_cast<double>(bytes.size()) / 1e6);
    }

    // A folder of count links p000.jpg...
    std::string Folder(int count) const
    {
        const std::string folder = dir.MakeDir("folder-" + std::to_string(count));
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/p%03d.jpg", i);
            if (!std::filesystem::exists(folder + name))
                std::filesystem::create_hard_link(file, folder + name);
        }
        return folder;
    }
};

// 24 megapixels; the other sizes only where a key is timed on them.
Photo& ThePhoto()
{
    static Photo photo(6000, 4000, 2);
    return photo;
}

enum PhotoSize { k1080p, k12MP, k24MP, k96MP };

Photo& PhotoOfSize(PhotoSize size)
{
    switch (size) {
    case k1080p: {
        static Photo photo(1920, 1080, 1);
        return photo;
    }
    case k12MP: {
        static Photo photo(4000, 3000, 2);
        return photo;
    }
    case k96MP: {
        static Photo photo(12000, 8000, 4);
        return photo;
    }
    case k24MP:
        break;
    }
    return ThePhoto();
}

// The program as start-up leaves it, on a folder, in the windowed view or full screen.
class Viewer {
public:
    Viewer(const std::string& folder, bool fullScreen) : m_folder(folder)
    {
        m_screen = &InstallHeadlessBackend(kScreenWidth, kScreenHeight);
        // Not a first run, so that the pictures come at once.
        m_home.WriteFileText("REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n");
        m_argv = {"tavilon", "path", m_folder.c_str()};
        if (fullScreen) {
            m_argv.push_back("viewmode");
            m_argv.push_back("fullscreen");
        }
        m_app = std::make_unique<CTavilonApp>();
        m_app->m_argc = static_cast<int>(m_argv.size());
        m_app->m_argv = m_argv.data();
        m_app->m_DecodeMode = DecodeMode::Threads;
        m_started = m_app->InitInstance();
        Settle();
    }

    ~Viewer()
    {
        Settle();
        if (CWnd* main = m_app->m_pMainWnd; main && main->GetSafeHwnd())
            main->DestroyWindow();
        PumpUntilIdle();
        m_app.reset();
        InstallHeadlessBackend(kScreenWidth, kScreenHeight);
    }

    // Whether the folder is shown and a key steps to another picture.
    bool Ready()
    {
        if (!m_started || !Frame() || !Frame()->m_bHavePictures || !Frame()->m_pPictureView)
            return false;
        const CString before = Frame()->m_pPictureView->m_strPath;
        Next();
        return Frame()->m_pPictureView->m_strPath != before;
    }
    CMainFrame* Frame() const { return static_cast<CMainFrame*>(m_app->m_pMainWnd); }

    // What the user does and waits for: a key, and everything it makes the program do at once.
    void Next(UINT key = VK_SPACE)
    {
        m_screen->Key(key);
        PumpUntilIdle();
    }
    // A look long enough for the threads to finish what the last step asked of them.
    static void Settle()
    {
        TheDecodeRunner().WaitUntilIdle();
        PumpUntilIdle();
    }

private:
    std::string m_folder;
    SettingsHome m_home;
    HeadlessBackend* m_screen = nullptr;
    std::vector<const char*> m_argv;
    std::unique_ptr<CTavilonApp> m_app;
    BOOL m_started = FALSE;
};

// 60 pictures: more than both caches hold, so that every step decodes the new picture and,
// in the windowed view, once the frame has reached the middle cell, the strip's new preview.
constexpr int kManyPictures = 60;
// 4 pictures: all of them stay in the picture cache of the default size.
constexpr int kFewPictures = 4;
// Keys back to back, in runs of this many: no step leaves the threads time to read ahead,
// but the first of a run, which follows a pause.
constexpr int kRun = 8;

// What any program must do to show a bitmap it holds: the halftone draw of a width x height
// bitmap where the picture view draws its picture (drawn), and that area sent to the screen.
void DrawAlone(CMainFrame* frame, const CRect& drawn, BYTE* bits, int width, int height)
{
    CClientDC dc(frame->m_pPictureView);
    BITMAPINFOHEADER header = Dib24Header(width, height);
    HDRAWDIB dib = DrawDibOpen();
    DrawDibDraw(dib, dc.GetSafeHdc(), drawn.left, drawn.top, drawn.Width(), drawn.Height(), &header, bits, 0, 0, width,
                height, DDF_HALFTONE);
    DrawDibClose(dib);
    TheBackend().Present(ScreenSurface(), ScreenUnderPopups().TakeDirty());
}

// The reference for keys back to back: for each key libjpeg-turbo decodes the picture at the
// view's scale and it is drawn where the view draws it, with the program's read-ahead: the
// next picture's decode begins on a thread of its own before this one is waited for, and in
// the window, once the picture is drawn, the strip's new preview is decoded on another (not
// drawn). The same decodes with the same overlap, so on as many threads at once as the
// program's keep busy.
class ReferenceKeys {
public:
    ReferenceKeys(std::vector<std::string> files, unsigned denominator, bool previews, CMainFrame* frame,
                  const CRect& drawn)
        : m_files(std::move(files)), m_denominator(denominator), m_previews(previews), m_frame(frame), m_drawn(drawn)
    {
        m_picture[0] = Decode(m_pictures[0], 0, m_denominator, false);
    }
    ~ReferenceKeys() { Finish(); }

    void Key()
    {
        const std::size_t now = m_next % 2;
        const std::size_t ahead = 1 - now;
        m_picture[ahead] = Decode(m_pictures[ahead], m_next + 1, m_denominator, false);
        m_picture[now].wait();
        ReferenceDecoder& shown = m_pictures[now];
        // Rows of these sizes need no padding to be a bitmap's.
        DrawAlone(m_frame, m_drawn, shown.Pixels(), static_cast<int>(shown.Width()), static_cast<int>(shown.Height()));
        if (m_previews) {
            if (m_preview[now].valid())
                m_preview[now].wait();
            m_preview[now] = Decode(m_previewDecoders[now], m_next, 8, true);
        }
        ++m_next;
    }

    // Waits for the decodes under way; the next key's picture is then decoded, as after a look.
    void Finish()
    {
        for (std::future<void>* work : {&m_picture[0], &m_picture[1], &m_preview[0], &m_preview[1]})
            if (work->valid())
                work->wait();
    }

private:
    std::future<void> Decode(ReferenceDecoder& decoder, std::size_t index, unsigned denominator, bool fast)
    {
        const std::string& file = m_files[index % m_files.size()];
        return std::async(std::launch::async, [&decoder, &file, denominator, fast] {
            decoder.Read(file);
            decoder.Decode(denominator, fast);
        });
    }

    std::vector<std::string> m_files;
    unsigned m_denominator;
    bool m_previews;
    CMainFrame* m_frame;
    CRect m_drawn;
    std::size_t m_next = 0;
    ReferenceDecoder m_pictures[2];
    std::future<void> m_picture[2];
    ReferenceDecoder m_previewDecoders[2];
    std::future<void> m_preview[2];
};

// Keys back to back in runs; each key is honoured when the view then shows the next picture of
// the list.
void KeysBackToBack(benchmark::State& state, PhotoSize size, bool fullScreen)
{
    Photo& photo = PhotoOfSize(size);
    const std::string folder = photo.Folder(kManyPictures);
    Viewer viewer(folder, fullScreen);
    if (!viewer.Ready()) {
        state.SkipWithError("the viewer did not show the folder");
        return;
    }
    // Past the steps in which the strip's frame walks to the middle cell without scrolling.
    for (int i = 0; i < 10; ++i)
        viewer.Next();
    CMainFrame* frame = viewer.Frame();
    CRect drawn;
    if (!frame->m_Picture.CachedPlacement(frame->m_Picture.m_strFile, drawn)) {
        state.SkipWithError("the shown picture is not in the cache");
        return;
    }
    std::vector<std::string> files;
    for (int i = 0; i < frame->m_nCount; ++i)
        files.push_back(frame->m_Pictures[i].str());
    ReferenceKeys reference(files, photo.denominator, !fullScreen, frame, drawn);
    int keys = 0;
    int honoured = 0;
    double seconds = 0;
    Paired(
        state,
        [&] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kRun; ++i) {
                const int before = frame->m_nCurrent;
                viewer.Next();
                ++keys;
                honoured += frame->m_nCurrent == (before + 1) % frame->m_nCount &&
                            frame->m_pPictureView->m_strPath == frame->m_Pictures[frame->m_nCurrent];
            }
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        },
        [&] {
            for (int i = 0; i < kRun; ++i)
                reference.Key();
        },
        [&] {
            reference.Finish();
            Viewer::Settle();
        },
        [] { Viewer::Settle(); });
    state.counters["keys"] = keys;
    state.counters["honoured"] = honoured;
    state.counters["ms_per_key"] = keys ? seconds * 1e3 / keys : 0;
    state.counters["reference_ms_per_key"] = state.counters["reference_ms"] / kRun;
    state.counters["threads"] = TheDecodeRunner().ThreadCount();
}
BENCHMARK_CAPTURE(KeysBackToBack, windowed, k24MP, false)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(KeysBackToBack, full_screen, k24MP, true)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(KeysBackToBack, windowed_1080p, k1080p, false)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(KeysBackToBack, windowed_12MP, k12MP, false)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(KeysBackToBack, windowed_96MP, k96MP, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

void NextCached_vs_own_draw(benchmark::State& state, bool fullScreen)
{
    Photo& photo = ThePhoto();
    Viewer viewer(photo.Folder(kFewPictures), fullScreen);
    if (!viewer.Ready()) {
        state.SkipWithError("the viewer did not show the folder");
        return;
    }
    for (int i = 0; i < 2 * kFewPictures; ++i)
        viewer.Next();
    // As many bitmaps as the steps go round, drawn in turn, so that each has left the
    // processor's caches as much as the step's picture has.
    const CPicture& picture = viewer.Frame()->m_Picture;
    const BYTE* shown = picture.GetBits();
    const std::size_t rowBytes = (std::size_t{picture.m_nWidth} * 3 + 3) & ~std::size_t{3};
    const std::vector<BYTE> bitmap(shown, shown + rowBytes * picture.m_nHeight);
    std::vector<std::vector<BYTE>> bitmaps(kFewPictures, bitmap);
    // The pictures are copies of one photo: each is drawn where this one is.
    CRect drawn;
    if (!picture.CachedPlacement(picture.m_strFile, drawn)) {
        state.SkipWithError("the shown picture is not in the cache");
        return;
    }
    std::size_t turn = 0;
    Paired(
        state, [&] { viewer.Next(); },
        [&] {
            DrawAlone(viewer.Frame(), drawn, bitmaps[turn++ % bitmaps.size()].data(),
                      static_cast<int>(picture.m_nWidth), static_cast<int>(picture.m_nHeight));
        });
}
BENCHMARK_CAPTURE(NextCached_vs_own_draw, windowed, false)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(NextCached_vs_own_draw, full_screen, true)->Unit(benchmark::kMillisecond)->UseManualTime();

// A cached step through Adobe RGB photos with colour management, beside the same step with it
// off: a cached bitmap is made for the display already, so both only draw.
void NextCachedAdobeRgb_vs_own_unmanaged(benchmark::State& state)
{
    static Photo photo(6000, 4000, 2, SystemProfile("colord/AdobeRGB1998.icc"));
    const std::shared_ptr<const DisplayColour> display = TheDisplayColour();
    Viewer viewer(photo.Folder(kFewPictures), false);
    if (!viewer.Ready()) {
        state.SkipWithError("the viewer did not show the folder");
        return;
    }
    for (int i = 0; i < 2 * kFewPictures; ++i)
        viewer.Next();
    Paired(
        state,
        [&] {
            SetDisplayColour(display, true);
            viewer.Next();
        },
        [&] {
            SetDisplayColour(display, false);
            viewer.Next();
        });
    SetDisplayColour(display, true);
}
BENCHMARK(NextCachedAdobeRgb_vs_own_unmanaged)->Unit(benchmark::kMillisecond)->UseManualTime();

// The next key after a look long enough for the read-ahead, either way: a step whose picture
// waits in a slot, beside the cached step to the same picture in the same way, after a step
// back and the same look, untimed.
void NextAfterReadAhead_vs_own_cached(benchmark::State& state, bool fullScreen, UINT key)
{
    Photo& photo = ThePhoto();
    Viewer viewer(photo.Folder(kManyPictures), fullScreen);
    if (!viewer.Ready()) {
        state.SkipWithError("the viewer did not show the folder");
        return;
    }
    for (int i = 0; i < 10; ++i)
        viewer.Next(key);
    const UINT back = key == VK_BACK ? VK_SPACE : VK_BACK;
    const CString* shown = &viewer.Frame()->m_pPictureView->m_strPath;
    CString stepped;
    Paired(
        state,
        [&] {
            viewer.Next(key);
            stepped = *shown;
        },
        [&] { viewer.Next(key); }, [] { Viewer::Settle(); },
        [&] {
            viewer.Next(back);
            Viewer::Settle();
        });
    if (*shown != stepped || !viewer.Frame()->m_Picture.IsCached(stepped))
        state.SkipWithError("the reference did not step to the same cached picture");
}
BENCHMARK_CAPTURE(NextAfterReadAhead_vs_own_cached, windowed_forward, false, VK_SPACE)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(NextAfterReadAhead_vs_own_cached, windowed_backward, false, VK_BACK)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(NextAfterReadAhead_vs_own_cached, full_screen_forward, true, VK_SPACE)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(NextAfterReadAhead_vs_own_cached, full_screen_backward, true, VK_BACK)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// The strip's part of a windowed step on the large folder: one scrolling step until the new
// preview and the one read ahead are drawn, beside libjpeg-turbo's fast 1/8 decoding of the
// same file.
void StripStep(benchmark::State& state)
{
    Photo& photo = ThePhoto();
    Viewer viewer(photo.Folder(kManyPictures), false);
    if (!viewer.Ready()) {
        state.SkipWithError("the viewer did not show the folder");
        return;
    }
    for (int i = 0; i < 10; ++i)
        viewer.Next();
    CMainFrame* frame = viewer.Frame();
    ReferenceDecoder decoder(photo.bytes);
    Paired(
        state,
        [&] {
            frame->m_nCurrent = frame->m_nCurrent + 1;
            frame->m_pPreView->StepNext();
            Viewer::Settle();
        },
        [&] { decoder.Decode(8, true); });
}
BENCHMARK(StripStep)->Unit(benchmark::kMillisecond)->UseManualTime();

}

BENCHMARK_MAIN();
