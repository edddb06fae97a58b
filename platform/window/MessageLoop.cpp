#include "platform/window/MessageLoop.h"

#include "platform/backend/Headless.h"
#include "platform/core/Trace.h"
#include "platform/window/Input.h"
#include "platform/window/Overlay.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowState.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>

namespace {
// The longest wait for input, so that a close signal is seen soon.
constexpr int kLongestWait = 200;

// While messages keep coming (a held key, a short timer behind slow work) the screen still
// shows what was drawn, at most this many milliseconds late.
constexpr std::uint64_t kLongestPresentDelay = 40;

// Set while WaitInMessageLoop runs: a close waits for the outer loop.
bool g_holdClose = false;

// Tasks handed over by other threads; made before main, so before any thread can post.
struct Inbox {
    std::mutex lock;
    std::deque<std::function<void()>> tasks;
};
Inbox g_inbox;

bool InboxEmpty()
{
    std::lock_guard<std::mutex> guard(g_inbox.lock);
    return g_inbox.tasks.empty();
}

bool RunOneInboxTask()
{
    // The task runs after the lock is released. Run under the lock, a task that posts another one
    // would block on the same mutex.
    std::function<void()> task;
    {
        std::lock_guard<std::mutex> guard(g_inbox.lock);
        if (g_inbox.tasks.empty())
            return false;
        task = std::move(g_inbox.tasks.front());
        g_inbox.tasks.pop_front();
    }
    task();
    return true;
}

bool RunOneIdleTask()
{
    auto& tasks = TheWindowState().idleTasks;
    if (tasks.empty())
        return false;
    // Taken off the list before it runs, so a nested loop started by the task does not find it
    // again.
    const std::function<void()> task = std::move(tasks.front());
    tasks.pop_front();
    task();
    return true;
}

// Nothing waits that the loop could deliver without the backend.
bool NothingWaits() { return TheWindowState().queue.empty() && InboxEmpty(); }

void PresentChanges()
{
    const std::vector<CRect> changed = ScreenUnderPopups().TakeDirty();
    ComposeOverlays(changed);
    if (!changed.empty()) {
        const TraceClock::time_point begun = TraceStart(TraceArea::Present);
        TheBackend().Present(ScreenSurface(), changed);
        TraceStage("first present");
        if (Tracing(TraceArea::Present)) {
            long long pixels = 0;
            for (const CRect& area : changed)
                pixels += static_cast<long long>(area.Width()) * area.Height();
            Trace(TraceArea::Present, "%zu areas, %lld pixels in %.1f ms", changed.size(), pixels, TraceMsSince(begun));
        }
    }
    WindowSystem::UpdateCursor();
    TheWindowState().lastPresent = TheBackend().Now();
}

bool DeliverNext()
{
    WindowState& state = TheWindowState();
    if (g_holdClose && CloseRequested())
        return false;
    WindowSystem::CheckCloseSignals();
    if (!state.queue.empty()) {
        const QueuedMessage queued = state.queue.front();
        state.queue.pop_front();
        WindowSystem::DispatchQueued(queued);
        return true;
    }
    return RunOneInboxTask() || WindowSystem::TranslateOneInput() || WindowSystem::DeliverOnePaint() ||
           WindowSystem::DeliverOneTimer();
}

// One message, input event, paint or timer; false when nothing waits.
bool DeliverOne()
{
    if (!DeliverNext())
        return false;
    // With the last present at 1000, a message finished at 1035 leaves the screen alone and one
    // finished at 1040 presents it.
    if (TheBackend().Now() >= TheWindowState().lastPresent + kLongestPresentDelay)
        PresentChanges();
    return true;
}

void RunIdle()
{
    WindowState& state = TheWindowState();
    if (state.idleHook)
        state.idleHook();
    PresentChanges();
}

void WaitForInput()
{
    const std::uint64_t now = TheBackend().Now();
    const std::uint64_t due = WindowSystem::NextTimerDue();
    const std::uint64_t wait = due > now ? std::min<std::uint64_t>(due - now, kLongestWait) : 0;
    InputEvent event;
    if (TheBackend().NextEvent(event, static_cast<int>(wait)))
        TheWindowState().pendingInput.push_back(event);
}

// What sets one loop apart from the others: when it ends and what runs in it.
struct LoopRules {
    // Asked before every delivery, idle task and wait; true ends the loop.
    std::function<bool()> ends = [] { return false; };
    bool idleTasks = true;
    // Whether a close waits for the outer loop while this one runs; unset leaves it as it is.
    std::optional<bool> holdClose = std::nullopt;
    // False for the pumps: the loop ends when nothing waits instead of waiting for input.
    bool waits = true;
};

// A pump gives up on an idle hook that posts again every time.
constexpr int kMostBusyIdleTurns = 100;

void RunLoop(const LoopRules& rules)
{
    WindowSystem::EnsureStarted();
    const bool held = g_holdClose;
    g_holdClose = rules.holdClose.value_or(held);
    for (int busyIdleTurns = 0; !rules.ends();) {
        if (DeliverOne())
            continue;
        RunIdle();
        if (rules.ends())
            break;
        if (rules.idleTasks && RunOneIdleTask())
            continue;
        if (!NothingWaits()) {
            if (!rules.waits && ++busyIdleTurns == kMostBusyIdleTurns)
                break;
            continue;
        }
        if (!rules.waits || rules.ends())
            break;
        WaitForInput();
    }
    g_holdClose = held;
}
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Calls the window at once, past the queue, so messages posted earlier are still waiting when
    // it returns.
    CWnd* wnd = CWnd::FromHandle(hWnd);
    return wnd ? wnd->WindowProc(message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!CWnd::FromHandle(hWnd))
        return FALSE;
    QueuedMessage queued;
    POINT cursor;
    GetCursorPos(&cursor);
    queued.msg = MSG{hWnd, message, wParam, lParam, GetTickCount(), cursor};
    TheWindowState().queue.push_back(queued);
    return TRUE;
}

void PostQuitMessage(int nExitCode)
{
    WindowState& state = TheWindowState();
    // Only sets a flag, which RunMessageLoop and RunModalLoop check between deliveries; the
    // message being handled still finishes.
    state.quit = true;
    state.quitCode = nExitCode;
}

int RunMessageLoop()
{
    WindowState& state = TheWindowState();
    RunLoop({.ends = [&state] { return state.quit; }});
    state.quit = false;
    // A lost display ends the program the ordinary way, but not as a success.
    return TheBackend().DisplayLost() ? EXIT_FAILURE : state.quitCode;
}

void RunModalLoop(const std::function<bool()>& finished)
{
    const WindowState& state = TheWindowState();
    // A modal window answers a close itself, also inside a wait.
    RunLoop({.ends = [&] { return finished() || state.quit; }, .holdClose = false});
}

bool WaitInMessageLoop(const std::function<bool()>& done)
{
    const WindowState& state = TheWindowState();
    bool finished = false;
    RunLoop({.ends = [&] { return (finished = done()) || state.quit || CloseRequested(); }, .holdClose = true});
    return finished;
}

void PumpUntilIdle() { RunLoop({.waits = false}); }

void PumpUntilIdleTasks() { RunLoop({.idleTasks = false, .waits = false}); }

void PumpFor(std::uint64_t ms)
{
    HeadlessBackend* headless = TheHeadlessBackend();
    if (!headless)
        return;
    const std::uint64_t end = headless->Now() + ms;
    PumpUntilIdle();
    for (;;) {
        const std::uint64_t due = WindowSystem::NextTimerDue();
        if (due > end)
            break;
        // The clock never goes back for an overdue timer. With a repeating 30 ms timer set at 0,
        // PumpFor(100) stops at 30, 60 and 90, then moves to 100.
        headless->SetClock(std::max(due, headless->Now()));
        PumpUntilIdle();
    }
    headless->SetClock(end);
    PumpUntilIdle();
}

void PostToInterfaceThread(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> guard(g_inbox.lock);
        g_inbox.tasks.push_back(std::move(task));
    }
    // Woken after the task is in the inbox; an earlier wake could find it empty and let the loop
    // sleep again.
    TheBackend().Wake();
}

void PostIdleTask(std::function<void()> task) { TheWindowState().idleTasks.push_back(std::move(task)); }

void SetIdleHook(std::function<void()> hook) { TheWindowState().idleHook = std::move(hook); }

void SetAcceleratorHook(std::function<bool(MSG&)> hook) { TheWindowState().acceleratorHook = std::move(hook); }

// Keeps the low 32 bits, so it wraps after about 49.7 days; compare times by unsigned difference.
DWORD GetTickCount() { return static_cast<DWORD>(TheBackend().Now()); }
