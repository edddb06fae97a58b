// The message queue and its loops. Order of delivery: posted messages, then tasks handed in
// by other threads, then input from the backend, then first paints, then one due timer; when
// none of these waits, the idle hook runs, the screen's changed area goes to the backend, and
// then one idle task runs.
#pragma once

#include "platform/window/WinTypes.h"

#include <cstdint>
#include <functional>

class CWnd;

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);

// From any thread: task runs on the interface thread, from the message loop, and the backend
// is woken for it. Tasks run in the order they were handed in.
void PostToInterfaceThread(std::function<void()> task);
// Interface thread: task runs when nothing else waits and the screen shows what was drawn,
// one task per turn of the loop, in order; work that must never delay a message or a key.
void PostIdleTask(std::function<void()> task);

// Runs until PostQuitMessage; returns its exit code (EXIT_FAILURE when the display was lost).
int RunMessageLoop();
// Runs until finished() is true or a quit is asked for (the quit stays pending for the outer
// loop); used by modal windows.
void RunModalLoop(const std::function<bool()>& finished);
// For a step that must wait for another thread: runs the loop (messages, input, paints,
// timers, idle tasks) until done() holds, and returns true. Returns false as soon as a close
// is asked for (CloseRequested) or a quit, with the close left for the outer loop, which
// handles it once the step has returned: the windows the step works on live until then.
bool WaitInMessageLoop(const std::function<bool()>& done);
// Delivers everything that waits, then runs idle and presents; never waits for the clock.
void PumpUntilIdle();
// The same without idle tasks: the screen as it stands before idle work begins.
void PumpUntilIdleTasks();
// Headless only: advances the virtual clock by ms, stopping at every timer's due time to
// deliver it, pumping until idle at each step.
void PumpFor(std::uint64_t ms);

// Runs when the queue is empty, before the screen is presented (command update).
void SetIdleHook(std::function<void()> hook);
// Sees every key message (WM_KEYDOWN, WM_SYSKEYDOWN...) before its window does; returning
// true consumes it (accelerators).
void SetAcceleratorHook(std::function<bool(MSG&)> hook);

// Milliseconds of the backend's clock.
DWORD GetTickCount();
