// Tavilon on the real screen: its SDL backend on a 1920 x 1080 virtual X display, the screen
// read back from the X server, each figure beside a minimal SDL program (bench/minimal) run
// alternately with it in the same run.
//   Launch  from the start to the first picture, on a folder of thirty 24-megapixel or 1080p
//           photographs, of one 1080p photograph, or of 10,000 small ones, in the window and in
//           full screen, on a bare X server and under a window manager (openbox), beside the
//           minimal program started on the same folder, showing its first picture decoded at
//           the same scale.
//   Step    from a key (sent with XTest) to the other picture on the screen, both in the
//           cache, beside the minimal program showing an area of the same size at a key, on
//           an X server of its own.
//   Memory  the peak resident memory after 29 steps through 30 photographs of 24 megapixels,
//           each step waiting for its picture, in the window and in full screen, and after
//           Space held (29 keys at the rate of a key's repeat) over 12-megapixel ones, beside
//           the minimal program stepping through the same files at a key.
#include "platform/core/Geometry.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ExifWriter.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include "bench/support/Photos.h"
#include "bench/support/Reference.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

using Clock = std::chrono::steady_clock;

// 0xRRGGBB; black when the server does not answer.
unsigned long PixelAt(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// A pixel of a picture is there: neither the empty screen's black nor the view's white.
bool IsPicture(unsigned long pixel) { return pixel != 0 && pixel != 0xFFFFFF; }
bool ShowsPicture(Display* display, int x, int y) { return IsPicture(PixelAt(display, x, y)); }

// The picture view: the whole screen, or right of the tree and under the strip in the window.
CRect ViewOf(bool fullScreen) { return fullScreen ? CRect(0, 0, kWidth, kHeight) : CRect(178, 132, kWidth, kHeight); }
CPoint MiddleOf(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// The settings of a later run, so that no info screen comes first.
void WriteSettings(const TempDir& config)
{
    config.WriteFile("tavilon/settings.reg", "REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n");
}

ChildProcess Run(const VirtualDisplay& display, const std::vector<std::string>& arguments, const TempDir& config)
{
    return ChildProcess(arguments, {"DISPLAY=" + display.Name(), "XDG_CONFIG_HOME=" + config.path()},
                        {"TAVILON_BACKEND", "TAVILON_SCREENSHOT", "WAYLAND_DISPLAY"}, config / "output.txt");
}

// The program started on folder, in the window or in full screen.
std::vector<std::string> TavilonOn(const std::string& folder, bool fullScreen)
{
    std::vector<std::string> words = {TAVILON_PROGRAM, "path", folder};
    if (fullScreen) {
        words.push_back("viewmode");
        words.push_back("fullscreen");
    }
    return words;
}

// Milliseconds from the start of the program to the picture at (x, y); the program ends after.
double LaunchToPicture(VirtualDisplay& display, const std::vector<std::string>& arguments, const TempDir& config, int x,
                       int y)
{
    const auto start = Clock::now();
    ChildProcess program = Run(display, arguments, config);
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

// 10,000 small photographs under as many names, written once into the build tree and kept
// for the next runs, so that the benchmark starts quickly.
struct ManySmall {
    std::string path;
    std::string first;
    ManySmall()
    {
        const std::filesystem::path dir = std::filesystem::path(TAVILON_BENCH_CACHE) / "10000-small";
        // Hidden, so that the list passes over it.
        const std::filesystem::path complete = dir / ".complete";
        path = dir.string();
        first = (dir / "p00000.jpg").string();
        if (std::filesystem::exists(complete))
            return;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(first, std::ios::binary) << CameraPhoto(640, 480);
        for (int i = 1; i < 10000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "p%05d.jpg", i);
            std::filesystem::create_hard_link(first, dir / name);
        }
        std::ofstream{complete};
    }
};

enum class Photos { Large, ScreenSized, OneScreenSized, ManySmall };
// 24 megapixels; 1080p, where the decode is short and the fixed cost of a start shows; one
// 1080p photograph, where no read-ahead or preview follows; 10,000 small ones, where the
// listing shows.
std::string FolderOf(Photos photos)
{
    static const Folder large(6000, 4000);
    static const Folder screenSized(1920, 1080);
    static const struct One {
        TempDir dir;
        One() { dir.WriteFile("p00.jpg", CameraPhoto(1920, 1080)); }
    } one;
    switch (photos) {
    case Photos::Large:
        return large.dir.path();
    case Photos::ScreenSized:
        return screenSized.dir.path();
    case Photos::OneScreenSized:
        return one.dir.path();
    case Photos::ManySmall:
        break;
    }
    static const ManySmall many;
    return many.path;
}

void Launch(benchmark::State& state, bool fullScreen, Photos photos, bool windowManager)
{
    if (!VirtualDisplay::Available()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    const std::string folder = FolderOf(photos);
    VirtualDisplay display(kWidth, kHeight);
    if (!display.Started()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    if (windowManager && !display.StartWindowManager()) {
        state.SkipWithError("openbox did not start");
        return;
    }
    TempDir config;
    WriteSettings(config);
    const std::vector<std::string> tavilon = TavilonOn(folder, fullScreen);
    const CPoint middle = MiddleOf(ViewOf(fullScreen));
    double oursTotal = 0;
    double referenceTotal = 0;
    for (auto _ : state) {
        const double ours = LaunchToPicture(display, tavilon, config, middle.x, middle.y);
        // Started on the folder, as ours is: it lists and sorts it first.
        referenceTotal += LaunchToPicture(display, {MINIMAL_VIEWER, "folder", folder}, config, middle.x, middle.y);
        oursTotal += ours;
        state.SetIterationTime(ours / 1e3);
    }
    state.counters["reference_ms"] = referenceTotal / static_cast<double>(state.iterations());
    state.counters["ratio"] = oursTotal / referenceTotal;
}

// Two photographs that differ everywhere: one and its negative.
struct Pair {
    TempDir dir;
    Pair(int width, int height)
    {
        dir.WriteFile("a.jpg", CameraPhoto(width, height));
        const JpegRow photo = PhotoLike(width, height);
        const JpegRow negative = [&photo](std::uint8_t* row, int y, int count) {
            photo(row, y, count);
            for (int i = 0; i < count * 3; ++i)
                row[i] = static_cast<std::uint8_t>(255 - row[i]);
        };
        dir.WriteFile("b.jpg", EncodeJpeg(width, height, JpegColor::Rgb, negative, JpegOptions{94}));
    }
};

// Presses the key and returns the milliseconds until (x, y) shows another picture than before.
double KeyToChange(Display* display, KeySym key, int x, int y)
{
    const unsigned long before = PixelAt(display, x, y);
    const auto start = Clock::now();
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    const auto deadline = start + std::chrono::seconds(5);
    for (unsigned long now = before; now == before || !IsPicture(now); now = PixelAt(display, x, y)) {
        if (Clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool Eventually(const std::function<bool()>& done)
{
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void Step(benchmark::State& state, bool fullScreen, int width, int height)
{
    if (!VirtualDisplay::Available()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    const Pair pictures(width, height);
    VirtualDisplay ours(kWidth, kHeight);
    VirtualDisplay theirs(kWidth, kHeight);
    if (!ours.Started() || !theirs.Started()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    // The picture as the view shows it: reduced to fit, never enlarged, in the middle.
    const CRect view = ViewOf(fullScreen);
    const double fit = std::min(
        {1.0, static_cast<double>(view.Width()) / width, static_cast<double>(view.Height()) / height});
    const int shownWidth = static_cast<int>(width * fit);
    const int shownHeight = static_cast<int>(height * fit);
    const int x = MiddleOf(view).x;
    const int y = MiddleOf(view).y;
    TempDir config;
    WriteSettings(config);
    const std::vector<std::string> tavilon = TavilonOn(pictures.dir.path(), fullScreen);
    ChildProcess program = Run(ours, tavilon, config);
    ChildProcess reference = Run(
        theirs, {MINIMAL_VIEWER, "step", std::to_string(shownWidth), std::to_string(shownHeight)}, config);
    // Both pictures once, so that each step after finds the other in the cache.
    const bool ready = Eventually([&] { return ShowsPicture(ours.Connection(), x, y); }) &&
                       Eventually([&] { return ShowsPicture(theirs.Connection(), kWidth / 2, kHeight / 2); }) &&
                       KeyToChange(ours.Connection(), XK_space, x, y) >= 0 &&
                       KeyToChange(ours.Connection(), XK_BackSpace, x, y) >= 0;
    if (!ready) {
        state.SkipWithError("the programs did not show their pictures");
        return;
    }
    double oursTotal = 0;
    double referenceTotal = 0;
    bool forward = true;
    for (auto _ : state) {
        // A pause before each key, so that neither program is still busy with the last one.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const double step = KeyToChange(ours.Connection(), forward ? XK_space : XK_BackSpace, x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const double floor = KeyToChange(theirs.Connection(), XK_space, kWidth / 2, kHeight / 2);
        if (step < 0 || floor < 0) {
            state.SkipWithError("a step did not show");
            return;
        }
        forward = !forward;
        oursTotal += step;
        referenceTotal += floor;
        state.SetIterationTime(step / 1e3);
    }
    state.counters["reference_ms"] = referenceTotal / static_cast<double>(state.iterations());
    state.counters["ratio"] = oursTotal / referenceTotal;
    state.counters["area_px"] = shownWidth * shownHeight;
}

// Resident memory at its highest so far, in MB; 0 when it cannot be read.
double PeakMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

// Thirty photographs that each differ from the one before: a photo and its negative in turn,
// and a green one last, which no other shows; turned, as a camera held upright tags them.
struct Alternating {
    Pair pair;
    TempDir dir;
    std::vector<std::string> paths;
    static constexpr unsigned long kLastColour = 0x00FF00;
    Alternating(int width, int height, bool turned) : pair(width, height)
    {
        const auto tagged = [turned](const std::string& jpeg) {
            return turned ? WithApp1(jpeg, OrientationSegment(6)) : jpeg;
        };
        if (turned)
            for (const char* name : {"a.jpg", "b.jpg"}) {
                std::ifstream file(pair.dir / name, std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
                pair.dir.WriteFile(name, tagged(bytes));
            }
        for (int i = 0; i < kPictures; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "p%02d.jpg", i);
            if (i + 1 < kPictures)
                std::filesystem::create_hard_link(pair.dir / (i % 2 == 0 ? "a.jpg" : "b.jpg"), dir / name);
            else
                dir.WriteFile(name,
                              tagged(EncodeJpeg(width, height, JpegColor::Rgb, SolidRgb(0, 255, 0), JpegOptions{94})));
            paths.push_back(dir / name);
        }
    }
};

bool ShowsLast(Display* display, int x, int y)
{
    const unsigned long pixel = PixelAt(display, x, y);
    const auto near = [](unsigned long a, unsigned long b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8)
                return false;
        return true;
    };
    return near(pixel, Alternating::kLastColour);
}

// The steps through the photos on one display; the program's peak memory after them, or -1
// when a step did not show.
double PeakAfterSteps(VirtualDisplay& display, const ChildProcess& program, bool held, int x, int y)
{
    if (!Eventually([&] { return ShowsPicture(display.Connection(), x, y); }))
        return -1;
    const KeyCode space = XKeysymToKeycode(display.Connection(), XK_space);
    for (int step = 1; step < kPictures; ++step) {
        if (held) {
            XTestFakeKeyEvent(display.Connection(), space, True, CurrentTime);
            XTestFakeKeyEvent(display.Connection(), space, False, CurrentTime);
            XFlush(display.Connection());
            // About the rate at which a held key repeats.
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        } else if (KeyToChange(display.Connection(), XK_space, x, y) < 0) {
            return -1;
        }
    }
    if (!Eventually([&] { return ShowsLast(display.Connection(), x, y); }))
        return -1;
    return PeakMegabytes(program.Id());
}

void Memory(benchmark::State& state, bool fullScreen, int width, int height, bool held, bool turned)
{
    if (!VirtualDisplay::Available()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    const Alternating photos(width, height, turned);
    const CPoint middle = MiddleOf(ViewOf(fullScreen));
    TempDir config;
    WriteSettings(config);
    const std::vector<std::string> tavilon = TavilonOn(photos.dir.path(), fullScreen);
    std::vector<std::string> minimal = {MINIMAL_VIEWER};
    minimal.insert(minimal.end(), photos.paths.begin(), photos.paths.end());
    double oursTotal = 0;
    double referenceTotal = 0;
    for (auto _ : state) {
        VirtualDisplay ours(kWidth, kHeight);
        VirtualDisplay theirs(kWidth, kHeight);
        if (!ours.Started() || !theirs.Started()) {
            state.SkipWithError("Xvfb did not start");
            return;
        }
        const auto start = Clock::now();
        ChildProcess program = Run(ours, tavilon, config);
        const double peak = PeakAfterSteps(ours, program, held, middle.x, middle.y);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ChildProcess reference = Run(theirs, minimal, config);
        const double referencePeak = PeakAfterSteps(theirs, reference, held, kWidth / 2, kHeight / 2);
        if (peak < 0 || referencePeak < 0) {
            state.SkipWithError("a step did not show");
            return;
        }
        program.Signal(SIGTERM, 5000);
        reference.Signal(SIGTERM, 5000);
        oursTotal += peak;
        referenceTotal += referencePeak;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["peak_MB"] = oursTotal / n;
    state.counters["reference_peak_MB"] = referenceTotal / n;
    state.counters["ratio"] = oursTotal / referenceTotal;
}

struct MemoryCase {
    const char* name;
    bool fullScreen;
    int width;
    int height;
    bool held;
    bool turned;
};
const MemoryCase kMemory[] = {
    {"windowed_24mp_steps", false, 6000, 4000, false, false},
    {"full_screen_24mp_steps", true, 6000, 4000, false, false},
    {"windowed_12mp_space_held", false, 4000, 3000, true, false},
    {"windowed_24mp_turned_steps", false, 6000, 4000, false, true},
};

struct StepCase {
    const char* name;
    bool fullScreen;
    int width;
    int height;
};
const StepCase kSteps[] = {
    {"full_screen_1080p", true, 1920, 1080},
    {"windowed_1080p", false, 1920, 1080},
    {"full_screen_960x540", true, 960, 540},
};

struct LaunchCase {
    const char* name;
    bool fullScreen;
    Photos photos;
    bool windowManager;
};
const LaunchCase kCases[] = {
    {"windowed", false, Photos::Large, false},
    {"full_screen", true, Photos::Large, false},
    {"windowed_1080p", false, Photos::ScreenSized, false},
    {"full_screen_1080p", true, Photos::ScreenSized, false},
    {"windowed_one_1080p", false, Photos::OneScreenSized, false},
    {"full_screen_one_1080p", true, Photos::OneScreenSized, false},
    {"windowed_10000_small", false, Photos::ManySmall, false},
    {"full_screen_10000_small", true, Photos::ManySmall, false},
    {"windowed_window_manager", false, Photos::Large, true},
    {"full_screen_window_manager", true, Photos::Large, true},
    {"windowed_1080p_window_manager", false, Photos::ScreenSized, true},
    {"full_screen_1080p_window_manager", true, Photos::ScreenSized, true},
    {"windowed_one_1080p_window_manager", false, Photos::OneScreenSized, true},
    {"windowed_10000_small_window_manager", false, Photos::ManySmall, true},
};
const bool kRegistered = [] {
    for (const LaunchCase& c : kCases)
        benchmark::RegisterBenchmark((std::string("Launch/") + c.name).c_str(), Launch, c.fullScreen, c.photos,
                                     c.windowManager)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(8);
    for (const StepCase& c : kSteps)
        benchmark::RegisterBenchmark((std::string("Step/") + c.name).c_str(), Step, c.fullScreen, c.width, c.height)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(40);
    for (const MemoryCase& c : kMemory)
        benchmark::RegisterBenchmark((std::string("Memory/") + c.name).c_str(), Memory, c.fullScreen, c.width, c.height,
                                     c.held, c.turned)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(2);
    return true;
}();
}  // namespace

BENCHMARK_MAIN();
