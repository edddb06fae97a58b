// Whether the pointer is over another program's window rather than ours. A display tells a
// program only about its own windows, so each kind is asked its own way: the X server for
// the windows stacked at a point, a Wayland compositor only whether the pointer is on our
// surface. A file of its own as it keeps its own record of the pointer (grabs, the window
// last found over ours) from every event the backend takes.
#pragma once

#include "platform/core/Geometry.h"

#include <SDL.h>
#include <X11/Xlib.h>

class OtherWindows {
public:
    // Our window, once it is shown; display and x11Window are null and None on Wayland.
    void Watch(SDL_Window* window, Display* display, Window x11Window);
    // Every event from SDL, before it is translated.
    void Saw(const SDL_Event& event);
    // Whether the pointer, at this point of our window, is over another program's window.
    bool At(CPoint point);

private:
    bool StackedOverUs(CPoint point);
    // Our window's ancestor among the root's children: a window manager's frame, or ours.
    Window TopLevel();

    SDL_Window* m_window = nullptr;
    Display* m_display = nullptr;
    Window m_ours = None;
    Window m_root = None;
    Window m_topLevel = None;
    Window m_lastOther = None;  // the root's child last found over us
    bool m_grabbed = false;     // the pointer's events come to us wherever it is
    bool m_known = false;       // m_knownOther holds for m_knownPoint until the next pointer event
    CPoint m_knownPoint;
    bool m_knownOther = false;
};
