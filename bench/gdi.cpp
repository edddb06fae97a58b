// DrawDibDraw's halftone reduction and one line of text, each beside a memcpy of the bytes
// it writes, in one alternating loop.
#include "platform/gdi/Gdi.h"

#include "bench/support/Reference.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {
struct Picture {
    BITMAPINFOHEADER header;
    std::vector<std::uint8_t> bits;

    Picture(int width, int height) : header(Dib24Header(width, height))
    {
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        bits.resize(stride * height);
        // Smooth gradients with noise, roughly like a photograph.
        std::uint32_t seed = 12345;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width * 3; ++x) {
                seed = seed * 1664525 + 1013904223;
                bits[y * stride + x] = static_cast<std::uint8_t>((x / 3 + y) / 8 + (seed >> 28));
            }
    }
};

// The reference for a drawing: copying the bytes of the pixels it writes once.
struct Copy {
    std::vector<std::uint8_t> from;
    std::vector<std::uint8_t> to;
    explicit Copy(std::size_t bytes) : from(bytes, 1), to(bytes, 2) {}
    void operator()()
    {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
};

std::size_t PixelBytes(int width, int height)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// A reduction (or, with -1 as width, a draw at the picture's own size) into a screen.
void DrawPicture(benchmark::State& state, int sourceWidth, int sourceHeight, int width, int height)
{
    Picture picture(sourceWidth, sourceHeight);
    const int shownWidth = width < 0 ? sourceWidth : width;
    const int shownHeight = height < 0 ? sourceHeight : height;
    Surface screen(shownWidth, shownHeight);
    CDC dc(&screen, CPoint(0, 0), CRect(0, 0, shownWidth, shownHeight));
    Copy copy(PixelBytes(shownWidth, shownHeight));
    Paired(
        state,
        [&] {
            HDRAWDIB hdd = DrawDibOpen();
            const bool drawn = DrawDibDraw(hdd, dc.GetSafeHdc(), 0, 0, width, height, &picture.header,
                                           picture.bits.data(), 0, 0, sourceWidth, sourceHeight, DDF_HALFTONE);
            DrawDibClose(hdd);
            if (!drawn)
                state.SkipWithError("DrawDibDraw failed");
            benchmark::DoNotOptimize(screen.Row(0));
            benchmark::ClobberMemory();
        },
        copy);
}

void Halftone(benchmark::State& state)
{
    DrawPicture(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
}

void Unscaled(benchmark::State& state) { DrawPicture(state, 1620, 1080, -1, -1); }

HFONT CounterFont() { return CreateSansFont(14, FW_NORMAL, "Verdana"); }

// One line of the counter's length, its font made and freed as the picture view does,
// beside copying the pixels of the line's box.
void TextLine(benchmark::State& state)
{
    Surface screen(1024, 40, 0xFFFFFF);
    CDC dc(&screen, CPoint(0, 0), CRect(0, 0, 1024, 40));
    const char text[] = "3/120 : /home/someone/pictures/holiday 2025/img_20250704.jpg";
    static_assert(sizeof text - 1 == 60);
    HFONT measuring = CounterFont();
    dc.SelectObject(measuring);
    const CSize extent = dc.GetTextExtent(text, sizeof text - 1);
    DeleteObject(measuring);
    Copy copy(PixelBytes(extent.cx, extent.cy));
    Paired(
        state,
        [&] {
            HFONT font = CounterFont();
            dc.SelectObject(font);
            dc.SetTextColor(RGB(128, 128, 128));
            dc.TextOut(0, 10, text, sizeof text - 1);
            DeleteObject(font);
            benchmark::ClobberMemory();
        },
        copy);
}
}

BENCHMARK(Halftone)
    ->Args({1920, 1280, 1620, 1080})
    ->Args({2560, 1440, 1920, 1080})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK(Unscaled)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(TextLine)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_MAIN();
