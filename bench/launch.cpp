// From launch to the first picture on the screen: Tavilon on a 1920 x 1080 virtual X display,
// on a folder of thirty 24-megapixel or 1080p photographs, in the window and in full screen,
// beside a minimal SDL program that shows the same first picture decoded at the same scale,
// launched alternately in the same run. The screen is read back from the X server.
#include "tests/support/ChildProcess.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include "bench/support/Photos.h"
#include "bench/support/Reference.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPictures = 30;

struct Folder {
    TempDir dir;
    std::string first;
    Folder(int width, int height)
    {
        first = dir.WriteFile("p00.jpg", CameraPhoto(width, height));
        for (int i = 1; i < kPictures; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "p%02d.jpg", i);
            std::filesystem::create_hard_link(first, dir / name);
        }
    }
};

// A pixel of the picture is there: neither the empty screen's black nor the view's white.
bool ShowsPicture(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel != 0 && pixel != 0xFFFFFF;
}

// Milliseconds from the start of the program to the picture at (x, y); the program ends after.
double LaunchToPicture(VirtualDisplay& display, const std::vector<std::string>& arguments, const TempDir& config,
                       int x, int y)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    ChildProcess program(arguments, {"DISPLAY=" + display.Name(), "XDG_CONFIG_HOME=" + config.path()},
                         {"TAVILON_BACKEND", "TAVILON_SCREENSHOT", "WAYLAND_DISPLAY"}, config / "output.txt");
    const auto deadline = start + std::chrono::seconds(20);
    while (!ShowsPicture(display.Connection(), x, y) && Clock::now() < deadline && !program.Ended())
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    program.Signal(SIGTERM, 5000);
    // The next launch starts on an empty screen.
    while (ShowsPicture(display.Connection(), x, y) && Clock::now() < deadline + std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ms;
}

// 24 megapixels, or 1080p, where the decode is short and the fixed cost of a start shows.
const Folder& FolderOf(bool small)
{
    static const Folder photos(6000, 4000);
    static const Folder screenSized(1920, 1080);
    return small ? screenSized : photos;
}

void Launch(benchmark::State& state, bool fullScreen, bool small)
{
    if (!VirtualDisplay::Available()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    const Folder& folder = FolderOf(small);
    VirtualDisplay display(kWidth, kHeight);
    if (!display.Started()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    TempDir config;
    config.WriteFile("tavilon/settings.reg", "REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n");
    std::vector<std::string> tavilon = {TAVILON_PROGRAM, "path", folder.dir.path()};
    if (fullScreen) {
        tavilon.push_back("viewmode");
        tavilon.push_back("fullscreen");
    }
    // The middle of the picture view: right of the tree and under the strip in the window.
    const int x = fullScreen ? kWidth / 2 : (178 + kWidth) / 2;
    const int y = fullScreen ? kHeight / 2 : (132 + kHeight) / 2;
    double oursTotal = 0;
    double referenceTotal = 0;
    for (auto _ : state) {
        const double ours = LaunchToPicture(display, tavilon, config, x, y);
        referenceTotal += LaunchToPicture(display, {MINIMAL_VIEWER, folder.first}, config, x, y);
        oursTotal += ours;
        state.SetIterationTime(ours / 1e3);
    }
    state.counters["reference_ms"] = referenceTotal / static_cast<double>(state.iterations());
    state.counters["ratio"] = oursTotal / referenceTotal;
}
BENCHMARK_CAPTURE(Launch, windowed, false, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK_CAPTURE(Launch, full_screen, true, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK_CAPTURE(Launch, windowed_1080p, false, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK_CAPTURE(Launch, full_screen_1080p, true, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);
}  // namespace

BENCHMARK_MAIN();
