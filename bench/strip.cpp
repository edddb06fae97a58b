// The preview strip's drawing, with its decoding threads as on the real screen, each beside
// libjpeg-turbo's own decoding of the same files at the preview scale (1/8, fast transform,
// no fancy upsampling) on as many threads as ours decoded them on, or for cached previews
// beside their draw alone.
#include "frame/MainFrame.h"
#include "picture/ColourProfile.h"
#include "picture/DecodeRunner.h"
#include "platform/gdi/Gdi.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/WinApp.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/MessageLoop.h"
#include "strip/PreView.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/Profiles.h"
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
#include <lcms2.h>

namespace {
// More pictures than the preview cache holds, so that a step forward always decodes.
constexpr int kPictureCount = 40;

// One photograph under many names: the cache is keyed by path.
struct Folder {
    TempDir dir;
    std::string first;

    // icc: a profile to embed, or none.
    Folder(int width, int height, int count, const std::string& icc = "")
    {
        std::string bytes = EncodeJpeg(width, height, JpegColor::Rgb, PhotoLike(width, height));
        if (!icc.empty())
            bytes = WithIccProfile(bytes, icc);
        first = dir.WriteFile("p000.jpg", bytes);
        for (int i = 1; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "p%03d.jpg", i);
            std::filesystem::create_hard_link(first, dir / name);
        }
    }
};

// 24 megapixels.
Folder& TheFolder()
{
    static Folder folder(6000, 4000, kPictureCount);
    return folder;
}

// 12 megapixels, enough names that three rounds of a full strip outrun the preview cache.
constexpr int kFullStrip = 15;
Folder& TwelveMegapixels()
{
    static Folder folder(4000, 3000, 3 * kFullStrip);
    return folder;
}

// Until everything the threads were asked for is decoded and drawn.
void Settle()
{
    TheDecodeRunner().WaitUntilIdle();
    PumpUntilIdle();
}

// The main window with its panes on a headless screen, the folder loaded.
struct Window {
    SettingsHome home;
    std::unique_ptr<CWinApp> app;
    CMainFrame* frame = nullptr;
    CPreView* strip = nullptr;

    explicit Window(int stripWidth, const Folder& folder = TheFolder())
    {
        InstallHeadlessBackend(1920, 1080);
        ChooseDecodeMode(DecodeMode::Threads);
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
        frame->LoadFolder(CString(folder.dir.path().c_str()), FALSE);
        Settle();
    }
    ~Window()
    {
        Settle();
        frame->DestroyWindow();
        app.reset();
        InstallHeadlessBackend(1024, 768);
    }
};

// The files of the strip's cells, in their order.
std::vector<std::string> CellFiles(const Window& window)
{
    const CMainFrame& frame = *window.frame;
    const int count = frame.m_nCount;
    std::vector<std::string> files;
    for (int cell = 0; cell < window.strip->m_nVisibleCells; ++cell)
        files.push_back(frame.m_Pictures[(frame.m_nCurrent - window.strip->m_nCurCell + count + cell) % count].str());
    return files;
}

// The reference for previews that ours decodes on its threads: each file read whole and
// decoded at 1/8, fast, on as many plain threads, each taking the next file; with a colour
// transform, each reads its embedded profile and goes through LittleCMS to the display's
// colours, the transform made once as ours makes one per pair of profiles.
class ReferenceStrip {
public:
    ReferenceStrip() : m_decoders(static_cast<std::size_t>(TheDecodeRunner().ThreadCount())) {}

    int Threads() const { return static_cast<int>(m_decoders.size()); }
    // Whether the last decodes made bitmaps of the preview's size.
    bool MadeSize(UINT width, UINT height) const
    {
        for (const ReferenceDecoder& decoder : m_decoders)
            if (decoder.Width() != 0 && (decoder.Width() != width || decoder.Height() != height))
                return false;
        return true;
    }

    void Decode(const std::vector<std::string>& files, cmsHTRANSFORM colour = nullptr)
    {
        OnThreads(Threads(), static_cast<int>(files.size()), [&](int thread, int i) {
            ReferenceDecoder& decoder = m_decoders[static_cast<std::size_t>(thread)];
            decoder.Read(files[static_cast<std::size_t>(i)]);
            decoder.Decode(8, true, colour != nullptr);
            if (colour)
                cmsDoTransform(colour, decoder.Pixels(), decoder.Pixels(), decoder.Width() * decoder.Height());
        });
    }

private:
    std::vector<ReferenceDecoder> m_decoders;
};

// A forward step once the frame is on the middle cell: one scroll and one new preview, read
// ahead by the threads after the step before for this one.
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
            Settle();
        },
        [&] { decoder.Decode(8, true); });
}
BENCHMARK(ScrollingStep)->Unit(benchmark::kMillisecond)->UseManualTime();

// All eight cells of a 1000-pixel pane drawn from files; each round shows eight pictures not
// shown in the rounds that the cache remembers. Beside the decodes of the same eight files.
void DrawEightPreviews(benchmark::State& state)
{
    Window window(1000);
    CMainFrame& frame = *window.frame;
    ReferenceStrip reference;
    Paired(
        state,
        [&] {
            frame.m_nCurrent = (frame.m_nCurrent + 8) % kPictureCount;
            window.strip->DrawPreviews();
            Settle();
        },
        [&] { reference.Decode(CellFiles(window)); });
    state.counters["threads"] = reference.Threads();
    if (!reference.MadeSize(frame.m_PreViewPicture.m_nWidth, frame.m_PreViewPicture.m_nHeight))
        state.SkipWithError("the reference decoded at another scale");
}
BENCHMARK(DrawEightPreviews)->Unit(benchmark::kMillisecond)->UseManualTime();

// Adobe RGB photographs, for the strip with colour management.
Folder& AdobeRgbPhotos()
{
    static Folder tagged(4000, 3000, 3 * kFullStrip, SystemProfile("colord/AdobeRGB1998.icc"));
    return tagged;
}

// LittleCMS's transform of red, green, blue pixels from the profile to the display's, as ours
// makes it: perceptual, with black-point compensation; null when it cannot be made.
cmsHTRANSFORM ReferenceTransform(const std::vector<unsigned char>& icc)
{
    const std::shared_ptr<const DisplayColour> display = TheDisplayColour();
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    cmsHPROFILE out = display->IsSrgb() ? cmsCreate_sRGBProfile()
                                        : cmsOpenProfileFromMem(display->Icc().data(),
                                                                static_cast<cmsUInt32Number>(display->Icc().size()));
    cmsHTRANSFORM transform = nullptr;
    if (in && out)
        transform = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL,
                                       cmsFLAGS_BLACKPOINTCOMPENSATION);
    if (in)
        cmsCloseProfile(in);
    if (out)
        cmsCloseProfile(out);
    return transform;
}

// A full strip of 12-megapixel photographs without thumbnails, on every core; each round is
// one that the cache no longer holds. colour: beside decodes that turn the colours too.
void StripOfPhotos(benchmark::State& state, Folder& folder, bool colour)
{
    Window window(kFullStrip * 109 + 30, folder);
    CMainFrame& frame = *window.frame;
    if (window.strip->m_nVisibleCells != kFullStrip) {
        state.SkipWithError("the strip does not show 15 cells");
        return;
    }
    ReferenceStrip reference;
    if (reference.Threads() == 0) {
        state.SkipWithError("the strip has no decoding threads");
        return;
    }
    cmsHTRANSFORM transform = nullptr;
    if (colour) {
        ReferenceDecoder decoder;
        decoder.Read(folder.first);
        decoder.Decode(8, true, true);
        transform = ReferenceTransform(decoder.Profile());
        if (!transform || !ManagedDisplayColour()) {
            state.SkipWithError("the photographs' colours are not managed");
            return;
        }
    }
    Paired(
        state,
        [&] {
            frame.m_nCurrent = (frame.m_nCurrent + kFullStrip) % (3 * kFullStrip);
            window.strip->DrawPreviews();
            Settle();
        },
        [&] { reference.Decode(CellFiles(window), transform); });
    if (transform)
        cmsDeleteTransform(transform);
    state.counters["threads"] = reference.Threads();
    if (!reference.MadeSize(frame.m_PreViewPicture.m_nWidth, frame.m_PreViewPicture.m_nHeight))
        state.SkipWithError("the reference decoded at another scale");
}

void FullStrip(benchmark::State& state) { StripOfPhotos(state, TwelveMegapixels(), false); }
BENCHMARK(FullStrip)->Unit(benchmark::kMillisecond)->UseManualTime();

void FullStripAdobeRgb(benchmark::State& state) { StripOfPhotos(state, AdobeRgbPhotos(), true); }
BENCHMARK(FullStripAdobeRgb)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same full strip of Adobe RGB photographs with colour management, beside it off.
void FullStripAdobeRgb_vs_own_unmanaged(benchmark::State& state)
{
    const std::shared_ptr<const DisplayColour> display = TheDisplayColour();
    Window window(kFullStrip * 109 + 30, AdobeRgbPhotos());
    CMainFrame& frame = *window.frame;
    if (window.strip->m_nVisibleCells != kFullStrip) {
        state.SkipWithError("the strip does not show 15 cells");
        return;
    }
    const auto round = [&](bool managed) {
        SetDisplayColour(display, managed);
        frame.m_nCurrent = (frame.m_nCurrent + kFullStrip) % (3 * kFullStrip);
        window.strip->DrawPreviews();
        Settle();
    };
    Paired(
        state, [&] { round(true); }, [&] { round(false); });
    SetDisplayColour(display, true);
}
BENCHMARK(FullStripAdobeRgb_vs_own_unmanaged)->Unit(benchmark::kMillisecond)->UseManualTime();

// The halftone draw of the preview bitmap drawn last into one cell.
void DrawPreviewAlone(CMainFrame& frame, CPreView& strip, int cell)
{
    const CPicture& picture = frame.m_PreViewPicture;
    BITMAPINFOHEADER header = Dib24Header(static_cast<LONG>(picture.m_nWidth), static_cast<LONG>(picture.m_nHeight));
    CDC* dc = strip.GetDC();
    HDRAWDIB dib = DrawDibOpen();
    DrawDibDraw(dib, dc->GetSafeHdc(), 20 + cell * 109, 14, 99, 66, &header, picture.GetBits(), 0, 0,
                static_cast<int>(picture.m_nWidth), static_cast<int>(picture.m_nHeight), DDF_HALFTONE);
    DrawDibClose(dib);
    strip.ReleaseDC(dc);
}

// Steps back and forth over previews just shown: both scroll, neither decodes; beside the
// draws of the two previews alone.
void CachedSteps_vs_own_draw(benchmark::State& state)
{
    Window window(600);
    CMainFrame& frame = *window.frame;
    for (int i = 0; i < 2; ++i) {
        ++frame.m_nCurrent;
        window.strip->StepNext();
    }
    Settle();
    Paired(
        state,
        [&] {
            ++frame.m_nCurrent;
            window.strip->StepNext();
            --frame.m_nCurrent;
            window.strip->StepPrevious();
        },
        [&] {
            DrawPreviewAlone(frame, *window.strip, 4);
            DrawPreviewAlone(frame, *window.strip, 0);
        });
}
BENCHMARK(CachedSteps_vs_own_draw)->Unit(benchmark::kMillisecond)->UseManualTime();
}  // namespace

BENCHMARK_MAIN();
