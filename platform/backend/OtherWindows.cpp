#include "platform/backend/OtherWindows.h"

void OtherWindows::Watch(SDL_Window* window, Display* display, Window x11Window)
{
    m_window = window;
    m_display = display;
    m_ours = x11Window;
    if (!m_display)
        return;
    m_root = DefaultRootWindow(m_display);
    m_topLevel = TopLevel();
}

// From a press until the next move without a button, X sends the pointer's events to us
// wherever the pointer is (the grab of a press, and the release that ends it).
void OtherWindows::Saw(const SDL_Event& event)
{
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
        m_grabbed = true;
    else if (event.type == SDL_MOUSEMOTION)
        m_grabbed = event.motion.state != 0;
    else
        return;
    m_known = false;
}

// The compositor, and the X server while nothing grabs the pointer, send the pointer's
// events only to the window on top, and SDL follows where they come from; what the grab
// brings is asked of the server, once a point and event.
bool OtherWindows::At(CPoint point)
{
    if (!m_window)
        return false;
    if (!m_display || !m_grabbed)
        return SDL_GetMouseFocus() != m_window;
    if (!m_known || point.x != m_knownPoint.x || point.y != m_knownPoint.y) {
        m_knownOther = StackedOverUs(point);
        m_knownPoint = point;
        m_known = true;
    }
    return m_knownOther;
}

// The root's topmost mapped child at the point, in one round trip; with a window manager
// that is a frame, ours or another program's.
bool OtherWindows::StackedOverUs(CPoint point)
{
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XTranslateCoordinates(m_display, m_ours, m_root, point.x, point.y, &x, &y, &child))
        return true;
    if (child != None && child == m_topLevel)
        return false;
    if (child != None && child == m_lastOther)
        return true;
    // A window not seen before, or a window manager framed us anew.
    m_topLevel = TopLevel();
    if (child != None && child == m_topLevel)
        return false;
    m_lastOther = child;
    return true;
}

Window OtherWindows::TopLevel()
{
    Window window = m_ours;
    for (;;) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
            return None;
        if (children)
            XFree(children);
        m_root = root;
        if (parent == root || parent == None)
            return window;
        window = parent;
    }
}
