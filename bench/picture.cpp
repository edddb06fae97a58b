// Showing pictures, each beside libjpeg-turbo's own decoding of the same file at the same scale.
#include "picture/ExifThumbnail.h"
#include "picture/JpegBands.h"
#include "picture/Picture.h"
#include "platform/files/Descriptor.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Screen.h"
#include "tests/support/ExifWriter.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/Pieces.h"
#include "tests/support/TempDir.h"
#include "tests/support/counting/CountingAllocator.h"

#include "bench/support/Photos.h"
#include "bench/support/Reference.h"
#include "tests/support/Profiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {
// The photographs' sizes: 1080p, 12, 24 and 96 megapixels.
enum PhotoSize { k1080p, k12MP, k24MP, k96MP, kPhotoSizes };
constexpr int kPhotoWidth[kPhotoSizes] = {1920, 4000, 6000, 12000};
constexpr int kPhotoHeight[kPhotoSizes] = {1080, 3000, 4000, 8000};
// The scale the picture view decodes each at for a 1920 x 1080 screen.
constexpr unsigned kViewDenominator[kPhotoSizes] = {1, 2, 2, 4};

struct Files {
    TempDir dir;
    std::string photo[kPhotoSizes][2];  // two copies of each, so that every show decodes
    std::string panorama[2];            // 12000 x 2000
    std::string camera;                 // 4000 x 3000 with a 160 x 120 EXIF thumbnail
    std::string upright[2];             // the 24 MP photo with EXIF orientation 1
    std::string turned[2];              // and with orientation 6, which shows it 4000 x 6000
    std::string adobeRgb[2];            // the 24 MP photo with an Adobe RGB profile

    Files()
    {
        for (int size = 0; size < kPhotoSizes; ++size) {
            const std::string bytes = CameraPhoto(kPhotoWidth[size], kPhotoHeight[size]);
            const std::string name = std::to_string(kPhotoWidth[size]) + "x" + std::to_string(kPhotoHeight[size]);
            photo[size][0] = dir.WriteFile(name + "-a.jpg", bytes);
            photo[size][1] = dir.WriteFile(name + "-b.jpg", bytes);
            if (size == k24MP)
                for (int copy = 0; copy < 2; ++copy) {
                    const std::string suffix = copy ? "-b.jpg" : "-a.jpg";
                    upright[copy] = dir.WriteFile("upright" + suffix, WithApp1(bytes, OrientationSegment(1)));
                    turned[copy] = dir.WriteFile("turned" + suffix, WithApp1(bytes, OrientationSegment(6)));
                    adobeRgb[copy] = dir.WriteFile("adobe" + suffix,
                                                   WithIccProfile(bytes, SystemProfile("colord/AdobeRGB1998.icc")));
                }
            std::printf("%s file: %.1f MB, %.2f bits a pixel\n", name.c_str(), static_cast<double>(bytes.size()) / 1e6,
                        static_cast<double>(bytes.size()) * 8 / kPhotoWidth[size] / kPhotoHeight[size]);
        }
        const std::string bytes = CameraPhoto(12000, 2000);
        panorama[0] = dir.WriteFile("panorama-a.jpg", bytes);
        panorama[1] = dir.WriteFile("panorama-b.jpg", bytes);
        camera = dir.WriteFile(
            "camera.jpg", WithExifThumbnail(ReadWholeFile(photo[k12MP][0]),
                                            EncodeJpeg(160, 120, JpegColor::Rgb, PhotoLike(160, 120)), 4000, 3000));
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

struct View {
    Surface surface;
    CDC dc;
    View(int width, int height)
        : surface(width, height, 0xFFFFFF), dc(&surface, CPoint(0, 0), CRect(0, 0, width, height))
    {}
};

void ReadyForView(CPicture& picture, View& view)
{
    ResizeScreen(1920, 1080);
    picture.SetDC(&view.dc);
    picture.SetMaxSize(1920, 1080);
    picture.SetArea(0, 0, view.surface.Width(), view.surface.Height());
    picture.SetPosition(0, 0);
}

// Two paths and capacity 0: every show misses the cache.
void ShowUncached(benchmark::State& state, PhotoSize size, bool draw)
{
    Files& files = TheFiles();
    View view(1580, 960);
    CPicture picture;
    ReadyForView(picture, view);
    if (!draw)
        picture.SetDC(nullptr);  // the loading step alone
    picture.SetCacheSize(0);
    ReferenceDecoder decoder(ReadWholeFile(files.photo[size][0]));
    int next = 0;
    Paired(
        state,
        [&] {
            picture.Show(files.photo[size][next].c_str());
            next ^= 1;
        },
        [&] { decoder.Decode(kViewDenominator[size], false); });
}
BENCHMARK_CAPTURE(ShowUncached, 1080p, k1080p, true)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(ShowUncached, 12MP, k12MP, true)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(ShowUncached, 24MP, k24MP, true)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(ShowUncached, 24MP_load_only, k24MP, false)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(ShowUncached, 96MP, k96MP, true)->Unit(benchmark::kMillisecond)->UseManualTime();

// The 24 MP Adobe RGB photo shown with colour management, beside the same show with it off.
void ShowUncachedAdobeRgb_vs_own_unmanaged(benchmark::State& state)
{
    Files& files = TheFiles();
    View view(1580, 960);
    CPicture managed;
    CPicture unmanaged;
    for (CPicture* picture : {&managed, &unmanaged}) {
        ReadyForView(*picture, view);
        picture->SetCacheSize(0);
    }
    int next = 0;
    Paired(
        state,
        [&] {
            SetDisplayColour(DisplayColour::Make({}), true);
            managed.Show(files.adobeRgb[next].c_str());
            next ^= 1;
        },
        [&] {
            SetDisplayColour(DisplayColour::Make({}), false);
            unmanaged.Show(files.adobeRgb[next].c_str());
        });
}
BENCHMARK(ShowUncachedAdobeRgb_vs_own_unmanaged)->Unit(benchmark::kMillisecond)->UseManualTime();

// A 12000 x 2000 panorama shown afresh each time, in full screen at its own size; its height
// is under twice the screen's, so it is decoded in full. Beside its decode at that scale.
void ShowPanorama(benchmark::State& state)
{
    Files& files = TheFiles();
    View view(1920, 1080);
    CPicture picture;
    ReadyForView(picture, view);
    picture.SetActualSize(true);
    picture.SetCacheSize(0);
    ReferenceDecoder decoder(ReadWholeFile(files.panorama[0]));
    int next = 0;
    Paired(
        state,
        [&] {
            picture.Show(files.panorama[next].c_str());
            next ^= 1;
        },
        [&] { decoder.Decode(1, false); });
}
BENCHMARK(ShowPanorama)->Unit(benchmark::kMillisecond)->UseManualTime();

// The 6000 x 4000 photo with orientation 6 beside the same photo with orientation 1, both shown
// afresh each time. On the 1920 x 1080 screen the turned photo is decoded at 1/4 where the other
// takes 1/2. On a square screen both are decoded at 1/4 to bitmaps of one size; loaded without
// the draw, whose shapes differ, the turned walk is the only difference.
void ShowTurned_vs_own_upright(benchmark::State& state, int screenWidth, int screenHeight, bool draw)
{
    Files& files = TheFiles();
    View view(1580, 960);
    CPicture turned;
    CPicture upright;
    for (CPicture* picture : {&turned, &upright}) {
        ReadyForView(*picture, view);
        ResizeScreen(screenWidth, screenHeight);
        picture->SetMaxSize(static_cast<UINT>(screenWidth), static_cast<UINT>(screenHeight));
        picture->SetCacheSize(0);
        if (!draw)
            picture->SetDC(nullptr);
    }
    int next = 0;
    Paired(
        state, [&] { turned.Show(files.turned[next].c_str()); },
        [&] {
            upright.Show(files.upright[next].c_str());
            next ^= 1;
        });
}
BENCHMARK_CAPTURE(ShowTurned_vs_own_upright, screen, 1920, 1080, true)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(ShowTurned_vs_own_upright, square_screen_load_only, 1080, 1080, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The draw alone, beside writing every pixel of the view once.
void ShowCached(benchmark::State& state)
{
    View view(1580, 960);
    CPicture picture;
    ReadyForView(picture, view);
    picture.Show(TheFiles().photo[k24MP][0].c_str());
    std::vector<std::uint32_t> from(1580 * 960, 1), to(1580 * 960);
    Paired(
        state, [&] { picture.Show(TheFiles().photo[k24MP][0].c_str()); },
        [&] {
            std::memcpy(to.data(), from.data(), to.size() * 4);
            benchmark::DoNotOptimize(to.data());
        });
}
BENCHMARK(ShowCached)->Unit(benchmark::kMillisecond)->UseManualTime();

void ShowPreview(benchmark::State& state)
{
    Files& files = TheFiles();
    View view(99, 66);
    CPicture picture;
    ResizeScreen(1920, 1080);
    picture.SetDC(&view.dc);
    picture.SetPreviewMode(true);
    picture.SetMaxSize(99, 66);
    picture.SetArea(0, 0, 99, 66);
    picture.SetPosition(0, 0);
    picture.SetCacheSize(0);
    ReferenceDecoder decoder(ReadWholeFile(files.photo[k12MP][0]));
    int next = 0;
    Paired(
        state,
        [&] {
            picture.Show(files.photo[k12MP][next].c_str());
            next ^= 1;
        },
        [&] { decoder.Decode(8, true); });
}
BENCHMARK(ShowPreview)->Unit(benchmark::kMillisecond)->UseManualTime();

// Peak of the program's own memory while a 12000 x 8000 picture is shown for the first time.
void PeakMemoryHuge(benchmark::State& state)
{
    Files& files = TheFiles();
    View view(1580, 960);
    std::size_t peak = 0;
    for (auto _ : state) {
        CPicture picture;
        ReadyForView(picture, view);
        peak = PeakAllocatedDuring([&] { picture.Show(files.photo[k96MP][0].c_str()); });
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
}
BENCHMARK(PeakMemoryHuge)->Unit(benchmark::kMillisecond)->Iterations(3);

// The photos again with a restart marker after every row of MCUs, and without markers with
// Huffman tables made for them; and one just over the least size decoded in bands.
struct BandFiles {
    TempDir dir;
    std::string restarts[kPhotoSizes];
    std::string optimised[kPhotoSizes];
    std::string small;

    BandFiles()
    {
        for (PhotoSize size : {k24MP, k96MP}) {
            const std::string name = std::to_string(kPhotoWidth[size]);
            const JpegRow fill = PhotoLike(kPhotoWidth[size], kPhotoHeight[size]);
            JpegOptions options{94};
            options.restartInterval = (kPhotoWidth[size] + 15) / 16;
            restarts[size] = dir.WriteFile(name + "-restarts.jpg", EncodeJpeg(kPhotoWidth[size], kPhotoHeight[size],
                                                                              JpegColor::Rgb, fill, options));
            JpegOptions tables{94};
            tables.optimize = true;
            optimised[size] = dir.WriteFile(name + "-optimised.jpg", EncodeJpeg(kPhotoWidth[size], kPhotoHeight[size],
                                                                                JpegColor::Rgb, fill, tables));
        }
        JpegOptions options{94};
        options.restartInterval = (1280 + 15) / 16;
        small = dir.WriteFile("small-restarts.jpg",
                              EncodeJpeg(1280, 820, JpegColor::Rgb, PhotoLike(1280, 820), options));
    }
};

BandFiles& TheBandFiles()
{
    static BandFiles files;
    return files;
}

// The picture view's decode of a photo not in the cache, file to screen bitmap, in bands on
// threads, beside libjpeg-turbo's one-thread decode of the same file at the same scale. threads
// 0: as many as the machine has cores, at most 8, each band on its own; -1: as many bands, one
// after the other, as when the decoding threads are all busy; 1 and 2: a machine of one core
// (whose decoder makes no bands) and of two.
enum class BandFile { Restarts, NoRestarts, Optimised };

void DecodeInBands_vs_one_thread(benchmark::State& state, PhotoSize size, BandFile kind, int threads)
{
    const std::string& path = kind == BandFile::Restarts    ? TheBandFiles().restarts[size]
                              : kind == BandFile::Optimised ? TheBandFiles().optimised[size]
                                                            : TheFiles().photo[size][0];
    View view(1580, 960);
    CPicture picture;
    ReadyForView(picture, view);
    DecodeRequest request = picture.Request(1920, 1080);
    PictureDecoder decoder;
    PictureDecoder::BandPolicy policy;
    if (threads == 0)
        threads = policy.bands;
    else if (threads > 0)
        policy.bands = threads;
    else
        threads = 1;
    decoder.SetBandPolicy(policy);
    const RunPieces run = PiecesOnThreads(threads);
    request.run = &run;
    ReferenceDecoder reference(ReadWholeFile(path));
    Paired(
        state,
        [&] {
            std::FILE* file = OpenRegularStream(path.c_str());
            benchmark::DoNotOptimize(decoder.Decode(file, request).pBits.get());
            std::fclose(file);
        },
        [&] { reference.Decode(kViewDenominator[size], false); });
    state.counters["threads"] = threads;
    state.counters["bands"] = decoder.Bands();
}
// The cases, in the order they are listed.
struct BandCase {
    const char* name;
    PhotoSize size;
    BandFile kind;
    int threads;
};
const BandCase kBandCases[] = {
    {"96MP_restarts", k96MP, BandFile::Restarts, 0},
    {"96MP_no_restarts", k96MP, BandFile::NoRestarts, 0},
    {"96MP_optimised", k96MP, BandFile::Optimised, 0},
    {"24MP_restarts", k24MP, BandFile::Restarts, 0},
    {"24MP_no_restarts", k24MP, BandFile::NoRestarts, 0},
    {"24MP_optimised", k24MP, BandFile::Optimised, 0},
    {"96MP_restarts_threads_busy", k96MP, BandFile::Restarts, -1},
    {"96MP_restarts_one_core", k96MP, BandFile::Restarts, 1},
    {"96MP_restarts_two_threads", k96MP, BandFile::Restarts, 2},
};
const bool kBandCasesRegistered = [] {
    for (const BandCase& c : kBandCases)
        benchmark::RegisterBenchmark((std::string("DecodeInBands_vs_one_thread/") + c.name).c_str(),
                                     DecodeInBands_vs_one_thread, c.size, c.kind, c.threads)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    return true;
}();

// A photo just over the least size decoded in bands (1 MP), at its own size in bands on the
// threads, beside a decoder decoding it whole: what the bands gain at that size. Measured so:
// 0.15 MP took twice as long in bands, 0.5 MP 0.77 times, 1.2 MP 0.44, 2 MP 0.35 (8 threads).
void DecodeInBandsAtThreshold_vs_own_whole(benchmark::State& state)
{
    const std::string& path = TheBandFiles().small;
    const int threads = PictureDecoder::BandPolicy::DefaultBands();
    DecodeRequest request;
    const RunPieces run = PiecesOnThreads(threads);
    DecodeRequest banded = request;
    banded.run = &run;
    PictureDecoder decoder;
    PictureDecoder whole;
    auto decode = [&](PictureDecoder& with, const DecodeRequest& asked) {
        std::FILE* file = OpenRegularStream(path.c_str());
        benchmark::DoNotOptimize(with.Decode(file, asked).pBits.get());
        std::fclose(file);
    };
    Paired(
        state, [&] { decode(decoder, banded); }, [&] { decode(whole, request); });
    state.counters["threads"] = threads;
    state.counters["bands"] = decoder.Bands();
}
BENCHMARK(DecodeInBandsAtThreshold_vs_own_whole)->Unit(benchmark::kMillisecond)->UseManualTime();
}

// The 96 MP photo, which has no restart markers, split into 8 bands on 8 threads, beside the
// library's one-thread decode of it at 1/4, of which the split must take well under an eighth.
// inline_ms: the same split with its pieces one after the other.
void SplitByResyncOn8Threads_vs_one_thread_decode(benchmark::State& state)
{
    const std::string file = ReadWholeFile(TheFiles().photo[k96MP][0]);
    const std::span<const BYTE> bytes(reinterpret_cast<const BYTE*>(file.data()), file.size());
    const std::optional<JpegLayout> layout = ReadJpegLayout(bytes);
    std::vector<McuRows> bands;
    for (int i = 0; i < 8; ++i)
        bands.push_back(
            {std::max(0, i * layout->mcuRows / 8 - 1), std::min(layout->mcuRows, (i + 1) * layout->mcuRows / 8 + 1)});
    const RunPieces onThreads = PiecesOnThreads(8);
    const auto start = std::chrono::steady_clock::now();
    if (!SplitByResync(bytes, *layout, bands, PiecesInline))
        state.SkipWithError("the photo was not split");
    state.counters["inline_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ReferenceDecoder decoder(file);
    Paired(
        state, [&] { benchmark::DoNotOptimize(SplitByResync(bytes, *layout, bands, onThreads)); },
        [&] { decoder.Decode(4, false); });
}
BENCHMARK(SplitByResyncOn8Threads_vs_one_thread_decode)->Unit(benchmark::kMillisecond)->UseManualTime();

// A preview from the camera's thumbnail, file to bitmap, beside reading the whole file.
void PreviewFromThumbnail(benchmark::State& state)
{
    const std::string& path = TheFiles().camera;
    DecodeRequest request;
    request.maxWidth = 99;
    request.maxHeight = 66;
    request.screenWidth = 1920;
    request.screenHeight = 1080;
    request.previewMode = true;
    request.exifThumbnail = true;
    PictureDecoder decoder;
    Paired(
        state,
        [&] {
            std::FILE* file = OpenRegularStream(path.c_str());
            const DecodedBitmap bitmap = decoder.Decode(file, request);
            std::fclose(file);
            if (bitmap.nWidth != 160)
                state.SkipWithError("the thumbnail was not used");
        },
        [&] { benchmark::DoNotOptimize(ReadWholeFile(path).size()); });
}
BENCHMARK(PreviewFromThumbnail)->Unit(benchmark::kMillisecond)->UseManualTime();

// Finding and checking the thumbnail with libexif, beside the 1/8 decode it spares; a fixed
// count of rounds, since ours alone would ask for many thousands of them.
void ExifLookup(benchmark::State& state)
{
    const std::string head = ReadWholeFile(TheFiles().camera).substr(0, kExifHeadSize);
    ReferenceDecoder decoder(ReadWholeFile(TheFiles().photo[k12MP][0]));
    Paired(
        state,
        [&] {
            benchmark::DoNotOptimize(
                UsableExifThumbnail(reinterpret_cast<const BYTE*>(head.data()), head.size(), 99, 66, true)
                    .thumbnail.size());
        },
        [&] { decoder.Decode(8, true); });
}
BENCHMARK(ExifLookup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

BENCHMARK_MAIN();
