// Start and end of the window system, and the window that WM_CLOSE from outside reaches.
#pragma once

#include "platform/backend/Backend.h"
#include "platform/backend/Headless.h"

#include <functional>

class CWnd;

// Opens the backend and sizes the screen from it. The program calls it before anything asks
// for the screen's size (before InitInstance); it also runs by itself at the first window's
// creation and when a loop starts, and a second call changes nothing.
void StartWindowSystem();
// For tests: forgets every window, message, timer and input state and sizes the screen from
// the backend again.
void RestartWindowSystem();
// Makes backend the backend of this run and restarts the window system on it.
void InstallBackend(std::unique_ptr<Backend> backend);
// Makes a new headless backend of the given size the backend of this run and restarts the
// window system on it (every window, message and timer is forgotten).
HeadlessBackend& InstallHeadlessBackend(int width = 1024, int height = 768);
// SIGTERM, SIGINT and SIGHUP (a closed terminal) become WM_CLOSE to the main window.
void InstallCloseSignals();
// Whether the program has been asked to close and has not handled it yet: a close signal, a
// WM_CLOSE to the main window waiting in the queue, or a close from the display not taken yet.
// Cheap: long work on the interface thread asks between its steps and stops, so that the
// close comes through soon; nothing is taken from the queue.
bool CloseRequested();

// The application's main window, or else the oldest top-level window; null when none lives.
CWnd* MainWindow();
// The application layer names its main window here.
void SetMainWindowSource(std::function<CWnd*()> source);

// While set, every input event goes to the filter instead of the windows (modal popups).
void SetModalInputFilter(std::function<bool(const InputEvent&)> filter);
