// DrawDibDraw's halftone reduction against a memcpy of the destination's bytes, and one
// line of text.
#include "platform/gdi/Gdi.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {
struct Picture {
    BITMAPINFOHEADER header{};
    std::vector<std::uint8_t> bits;

    Picture(int width, int height)
    {
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = BI_RGB;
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

void Halftone(benchmark::State& state)
{
    const int sourceWidth = static_cast<int>(state.range(0));
    const int sourceHeight = static_cast<int>(state.range(1));
    const int width = static_cast<int>(state.range(2));
    const int height = static_cast<int>(state.range(3));
    Picture picture(sourceWidth, sourceHeight);
    Surface screen(width, height);
    CDC dc(&screen, CPoint(0, 0), CRect(0, 0, width, height));
    for (auto _ : state) {
        HDRAWDIB hdd = DrawDibOpen();
        bool drawn = DrawDibDraw(hdd, dc.GetSafeHdc(), 0, 0, width, height, &picture.header, picture.bits.data(), 0, 0,
                                 sourceWidth, sourceHeight, DDF_HALFTONE);
        DrawDibClose(hdd);
        if (!drawn)
            state.SkipWithError("DrawDibDraw failed");
        benchmark::DoNotOptimize(screen.Row(0));
        benchmark::ClobberMemory();
    }
}

// The reference: copying the destination's bytes once.
void Memcpy(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * 4;
    std::vector<std::uint8_t> from(bytes, 1);
    std::vector<std::uint8_t> to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void OwnSize(benchmark::State& state)
{
    Picture picture(1620, 1080);
    Surface screen(1620, 1080);
    CDC dc(&screen, CPoint(0, 0), CRect(0, 0, 1620, 1080));
    for (auto _ : state) {
        HDRAWDIB hdd = DrawDibOpen();
        DrawDibDraw(hdd, dc.GetSafeHdc(), 0, 0, -1, -1, &picture.header, picture.bits.data(), 0, 0, 1620, 1080,
                    DDF_HALFTONE);
        DrawDibClose(hdd);
        benchmark::ClobberMemory();
    }
}

void TextLine(benchmark::State& state)
{
    Surface screen(1024, 40, 0xFFFFFF);
    CDC dc(&screen, CPoint(0, 0), CRect(0, 0, 1024, 40));
    const char text[] = "3/120 : /home/someone/pictures/holiday 2025/img_20250704.jpg";
    static_assert(sizeof text - 1 == 60);
    for (auto _ : state) {
        HFONT font = CreateFontA(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                                 CLIP_CHARACTER_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Verdana");
        dc.SelectObject(font);
        dc.SetTextColor(RGB(128, 128, 128));
        dc.TextOut(0, 10, text, sizeof text - 1);
        DeleteObject(font);
        benchmark::ClobberMemory();
    }
}
}

BENCHMARK(Memcpy)->Args({1620, 1080})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(Halftone)->Args({1920, 1280, 1620, 1080})->Args({2560, 1440, 1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(OwnSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextLine)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
