// Window timers on the backend's clock. A due timer gives one WM_TIMER when nothing else
// waits, and its next turn is a period after that moment.
#include "platform/window/WindowState.h"

#include <algorithm>
#include <limits>

namespace {
// SetTimer forces every period into this range: 0 becomes 10, so no timer is due again at the very
// moment it was served.
constexpr UINT kShortestPeriod = 10;
constexpr UINT kLongestPeriod = 0x7FFFFFFF;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD))
{
    if (!m_hWnd)
        return 0;
    const UINT period = std::clamp(nElapse, kShortestPeriod, kLongestPeriod);
    const std::uint64_t due = TheBackend().Now() + period;
    auto& timers = TheWindowState().timers;
    for (WindowTimer& timer : timers)
        if (timer.window == m_hWnd && timer.id == nIDEvent) {
            // Window and ID together name a timer: setting it again replaces period and callback
            // and starts the wait afresh, instead of adding a second one.
            timer.period = period;
            timer.due = due;
            timer.callback = lpfnTimer;
            return nIDEvent;
        }
    timers.push_back(WindowTimer{m_hWnd, nIDEvent, period, due, lpfnTimer});
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    auto& timers = TheWindowState().timers;
    const auto found = std::find_if(timers.begin(), timers.end(), [&](const WindowTimer& timer) {
        return timer.window == m_hWnd && timer.id == nIDEvent;
    });
    if (!m_hWnd || found == timers.end())
        return FALSE;
    timers.erase(found);
    return TRUE;
}

namespace WindowSystem {
void KillTimersOf(HWND window)
{
    auto& timers = TheWindowState().timers;
    // DestroyWindow calls this while the window still has its handle, by which its timers are
    // found.
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [&](const WindowTimer& timer) { return timer.window == window; }),
        timers.end());
}

std::uint64_t NextTimerDue()
{
    // The largest value stands for no timer, so a caller can take the minimum with other deadlines
    // without a special case.
    std::uint64_t due = std::numeric_limits<std::uint64_t>::max();
    for (const WindowTimer& timer : TheWindowState().timers)
        due = std::min(due, timer.due);
    return due;
}

bool DeliverOneTimer()
{
    auto& timers = TheWindowState().timers;
    const std::uint64_t now = TheBackend().Now();
    auto earliest = timers.end();
    // The longest overdue timer wins; on a tie the one set first stays, since the comparison is
    // strict.
    for (auto timer = timers.begin(); timer != timers.end(); ++timer)
        if (timer->due <= now && (earliest == timers.end() || timer->due < earliest->due))
            earliest = timer;
    if (earliest == timers.end())
        return false;
    // Counted from now, so missed turns merge: due at 100 with period 50 but served at 180, it is
    // next due at 230.
    earliest->due = now + earliest->period;
    // A copy, because the callback or handler may set or kill timers and so move or erase the
    // entry.
    const WindowTimer timer = *earliest;
    if (timer.callback) {
        timer.callback(timer.window, WM_TIMER, timer.id, static_cast<DWORD>(now));
        return true;
    }
    QueuedMessage queued;
    queued.msg = MSG{timer.window, WM_TIMER, timer.id, 0, static_cast<DWORD>(now), TheWindowState().cursorPos};
    DispatchQueued(queued);
    return true;
}
}
