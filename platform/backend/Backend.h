// The display under the window system: the real screen (SDL2) or a headless one for tests.
// The window system asks it for input and time and gives it the changed screen pixels.
#pragma once

#include "platform/core/Geometry.h"
#include "platform/gdi/Surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct InputEvent {
    // FocusLost: another window of the display took the keyboard, and with it the pointer.
    // DisplayProfileChanged: DisplayProfile() has another answer now.
    enum Type {
        None,
        KeyDown,
        KeyUp,
        Char,
        MouseMove,
        ButtonDown,
        ButtonUp,
        Wheel,
        Close,
        FocusLost,
        DisplayProfileChanged
    };
    enum Button { Left = 1, Middle = 2, Right = 3 };

    Type type = None;
    UINT key = 0;        // virtual-key code for KeyDown and KeyUp
    UINT character = 0;  // Char: the byte typed (text input)
    int button = 0;      // ButtonDown, ButtonUp
    CPoint point;        // screen position of mouse events
    int wheelDelta = 0;  // Wheel: 120 per notch, positive away from the user
};

// A cursor image: ARGB pixels (alpha 0 transparent) and its hot spot.
struct CursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::uint32_t> argb;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // Milliseconds of the backend's clock (virtual for the headless one).
    virtual std::uint64_t Now() const = 0;
    // The next input event, waiting at most timeoutMs (0: do not wait, -1: forever).
    virtual bool NextEvent(InputEvent& event, int timeoutMs) = 0;
    // From any thread: a NextEvent that waits, or the next one, returns at once (with no event
    // if none came), so that the loop sees work that other threads handed it.
    virtual void Wake() = 0;
    // Shows the given areas of the screen surface, which stays alive until the next Present: a
    // window that the display lost is drawn again from it.
    virtual void Present(const Surface& screen, const std::vector<CRect>& areas) = 0;
    virtual void SetCursor(const CursorImage* cursor) = 0;  // null: the arrow
    virtual void ShowCursor(bool visible) = 0;
    // The main window's text, which task bars and window switchers show.
    virtual void SetTitle(const char* /*title*/) {}
    // A backend that answers message boxes itself (headless: scripted answers) returns true
    // with the answer; otherwise the window system draws the box on the screen.
    virtual bool AnswerMessageBox(const char* /*text*/, UINT /*type*/, int& /*answer*/) { return false; }
    // Whether the connection to the display has gone; the backend then only asks to close.
    virtual bool DisplayLost() const { return false; }
    // Whether a close waits among the events not taken yet (which stay where they are), for
    // long work on the interface thread that looks between its steps.
    virtual bool ClosePending() { return false; }
    // Whether the pointer, at this point of the screen, is over another program's window
    // rather than ours: the point then belongs to none of our windows.
    virtual bool OtherWindowAt(CPoint /*point*/) { return false; }
    // The ICC profile of the display, as the desktop's colour daemon published it; empty: none
    // (sRGB).
    virtual std::vector<std::uint8_t> DisplayProfile() const { return {}; }
};

// The real screen: an X11 or Wayland window. Null when no display can be opened; failure
// then says which displays were tried.
std::unique_ptr<Backend> CreateSdlBackend(std::string* failure = nullptr);

// The backend of this run: headless when TAVILON_BACKEND=headless, else SDL2.
Backend& TheBackend();
// Makes backend the backend of this run; the window system's InstallBackend also restarts
// the window system on it.
void ReplaceBackend(std::unique_ptr<Backend> backend);
