// The window system's own state, shared by its files: live windows, the queue, timers,
// focus, capture and the key state. Not for use outside platform/.
#pragma once

#include "platform/backend/Backend.h"
#include "platform/window/Wnd.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using KeyState = std::array<BYTE, 256>;  // 0x80: down, 0x01: toggled

struct QueuedMessage {
    MSG msg;
    bool input = false;  // input messages carry the key state of their moment
    KeyState keys{};
};

using TimerCallback = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct WindowTimer {
    HWND window;
    UINT_PTR id;
    UINT period;
    std::uint64_t due;
    TimerCallback callback;  // null: WM_TIMER to the window
};

struct ClickMemory {
    bool valid = false;
    int button = 0;
    HWND window = nullptr;
    CPoint point;
    std::uint64_t time = 0;
};

struct WindowState {
    std::unordered_set<const CWnd*> live;     // the objects of live windows
    std::unordered_map<HWND, CWnd*> handles;  // never reused, so a stale handle finds nothing
    std::vector<CWnd*> topLevel;              // bottom of the z-order first, in creation order
    std::deque<QueuedMessage> queue;
    std::deque<InputEvent> pendingInput;  // taken from the backend, not yet translated
    std::deque<std::function<void()>> idleTasks;
    std::vector<WindowTimer> timers;
    std::vector<MSG> handling;  // messages being handled, innermost last
    CWnd* focus = nullptr;
    CWnd* capture = nullptr;
    KeyState keys{};                               // as of the message being handled
    KeyState physicalKeys{};                       // as the latest input left them
    KeyState swallowed{};                          // keys and buttons pressed into a modal popup, until released
    bool swallowCharacters = false;                // the text of a key pressed into a modal popup
    std::array<std::uint64_t, 256> swallowedAt{};  // when each swallowed key last went down
    CPoint cursorPos;
    ClickMemory lastClick;
    bool quit = false;
    int quitCode = 0;
    bool started = false;
    std::function<void()> idleHook;
    std::function<bool(MSG&)> acceleratorHook;
    std::function<bool(const InputEvent&)> modalInput;
    std::function<CWnd*()> mainWindowSource;
    int showCursorCount = 0;
    std::uint64_t lastPresent = 0;  // backend clock
    HCURSOR cursor = nullptr;       // null: the arrow
};

WindowState& TheWindowState();

inline HWND HandleOf(const CWnd* wnd) { return wnd ? wnd->m_hWnd : nullptr; }

// Helpers between the window system's files.
namespace WindowSystem {
void EnsureStarted();
void MarkForPaint(CWnd* wnd);  // the window and all its descendants
bool DeliverOnePaint();        // false when no paint was pending
void KillTimersOf(HWND window);
// Sends WM_TIMER for the earliest due timer; false when none is due.
bool DeliverOneTimer();
std::uint64_t NextTimerDue();  // UINT64_MAX when there is none
bool TranslateOneInput();      // false when the backend had no event
void DispatchQueued(const QueuedMessage& queued);
void ForgetWindow(CWnd* wnd);  // focus, capture, click memory
void UpdateCursor();
void ResetCursor();
void CheckCloseSignals();
}
