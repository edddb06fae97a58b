#include "platform/window/WindowSystem.h"

#include "platform/gdi/Font.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Overlay.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowState.h"

#include <algorithm>
#include <cassert>
#include <csignal>
#include <thread>

namespace {
// A signal handler may do very little; writing a volatile sig_atomic_t is among the things it is
// allowed.
volatile std::sig_atomic_t g_closeSignal = 0;

extern "C" void OnCloseSignal(int) { g_closeSignal = 1; }
}

WindowState& TheWindowState()
{
    static WindowState state;
#ifndef NDEBUG
    // Windows, contexts, the queue and the screen belong to the thread that entered the
    // window system first; other threads hand their results in through the inbox.
    static const std::thread::id interfaceThread = std::this_thread::get_id();
    assert(std::this_thread::get_id() == interfaceThread);
#endif
    return state;
}

void InstallBackend(std::unique_ptr<Backend> backend)
{
    ReplaceBackend(std::move(backend));
    RestartWindowSystem();
}

HeadlessBackend& InstallHeadlessBackend(int width, int height)
{
    auto headless = std::make_unique<HeadlessBackend>(width, height);
    // Taken before the move, which passes on the pointer but leaves the object where it is.
    HeadlessBackend& installed = *headless;
    InstallBackend(std::move(headless));
    return installed;
}

void StartWindowSystem()
{
    WindowState& state = TheWindowState();
    if (state.started)
        return;
    Backend& backend = TheBackend();
    // While the windows are made. Begun with the display's opening, it slows that down more
    // than it gains.
    Font::LoadConfigurationAhead();
    ResizeScreen(backend.ScreenWidth(), backend.ScreenHeight());
    state.started = true;
    WindowSystem::ResetCursor();
    WindowSystem::UpdateCursor();
}

void RestartWindowSystem()
{
    WindowState& state = TheWindowState();
    CloseAllOverlays();
    // Destroying a window may free others (self-deleting children): take one at a time.
    while (!state.topLevel.empty()) {
        CWnd* top = state.topLevel.back();
        // DestroyWindow takes the window off topLevel itself. When it reports failure the entry is
        // removed by hand, or the loop would not end.
        if (!top->DestroyWindow())
            state.topLevel.pop_back();
    }
    // The application's naming of its main window outlives a restart.
    auto mainWindowSource = std::move(state.mainWindowSource);
    // This also clears started, without which StartWindowSystem below would do nothing.
    state = WindowState();
    state.mainWindowSource = std::move(mainWindowSource);
    // The depth lives outside WindowState and needs its own unwinding. As started is false here,
    // EndWaitCursor leaves the cursor alone until StartWindowSystem updates it.
    while (WaitCursorDepth() > 0)
        EndWaitCursor();
    g_closeSignal = 0;
    StartWindowSystem();
}

void InstallCloseSignals()
{
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool CloseRequested()
{
    if (g_closeSignal)
        return true;
    // Before the start no window and no display can have been asked to close.
    WindowState& state = TheWindowState();
    if (!state.started)
        return false;
    const HWND main = HandleOf(MainWindow());
    return std::any_of(state.pendingInput.begin(), state.pendingInput.end(),
                       [](const InputEvent& event) { return event.type == InputEvent::Close; }) ||
           std::any_of(state.queue.begin(), state.queue.end(),
                       [main](const QueuedMessage& queued) {
                           return queued.msg.message == WM_CLOSE && queued.msg.hwnd == main;
                       }) ||
           TheBackend().ClosePending();
}

CWnd* MainWindow()
{
    WindowState& state = TheWindowState();
    // The source may name no window, or one whose handle is not there yet or already gone; the
    // first top-level window then stands in.
    if (state.mainWindowSource)
        if (CWnd* main = state.mainWindowSource(); main && main->GetSafeHwnd())
            return main;
    return state.topLevel.empty() ? nullptr : state.topLevel.front();
}

void SetMainWindowSource(std::function<CWnd*()> source) { TheWindowState().mainWindowSource = std::move(source); }

void SetModalInputFilter(std::function<bool(const InputEvent&)> filter)
{
    TheWindowState().modalInput = std::move(filter);
}

namespace WindowSystem {
void EnsureStarted()
{
    if (!TheWindowState().started)
        StartWindowSystem();
}

void CheckCloseSignals()
{
    if (!g_closeSignal)
        return;
    // Cleared before posting, so a signal that arrives meanwhile is kept for the next check.
    // Several signals before one check give a single WM_CLOSE.
    g_closeSignal = 0;
    if (CWnd* main = MainWindow())
        main->PostMessage(WM_CLOSE);
}
}
