#include "platform/window/Screen.h"

#include "platform/window/Borders.h"
#include "platform/window/Overlay.h"
#include "platform/window/WindowState.h"
#include "platform/window/WindowSystem.h"

#include <thread>

namespace {
// The screen of code without an application, until a display gives its size: made only when
// used, since touching a screen's fresh memory costs milliseconds at the start.
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;

struct TheScreen {
    Surface surface;
    bool sized = false;
    // Fresh memory is slow to touch the first time (milliseconds for a screen): a thread
    // touches a new screen's while the program goes on, and whatever uses it first waits.
    std::thread touching;
    TheScreen() = default;
    TheScreen(const TheScreen&) = delete;
    TheScreen& operator=(const TheScreen&) = delete;
    ~TheScreen() { Touched(); }
    void Touched()
    {
        if (touching.joinable())
            touching.join();
    }
    void TouchAhead()
    {
        const std::size_t count = static_cast<std::size_t>(surface.Width()) *
                                  static_cast<std::size_t>(surface.Height());
        if (count == 0)
            return;
        touching = std::thread([pixels = surface.Row(0), count] {
            for (std::size_t i = 0; i < count; i += kPageBytes / sizeof *pixels)
                pixels[i] = 0;
        });
    }
    static constexpr std::size_t kPageBytes = 4096;
};
TheScreen& Unsized()
{
    static TheScreen screen;
    return screen;
}
// Its size only: the pixels may still be touched.
const Surface& SizedScreen()
{
    TheScreen& screen = Unsized();
    if (!screen.sized) {
        screen.surface.Resize(kDefaultWidth, kDefaultHeight);
        screen.sized = true;
    }
    return screen.surface;
}
Surface& Screen()
{
    SizedScreen();
    Unsized().Touched();
    return Unsized().surface;
}
int g_waitCursorDepth = 0;

// How far a sizing border lets a window grow past the screen.
constexpr int kMaxTrackExtra = 2 * kSizingBorder + 4;
}

const Surface& ScreenSurface()
{
    const Surface* withPopups = ScreenWithOverlays();
    return withPopups ? *withPopups : Screen();
}

Surface& ScreenUnderPopups() { return Screen(); }

void ResizeScreen(int width, int height)
{
    Unsized().sized = true;
    Screen().Resize(width, height);
    if (ScreenWithOverlays())
        ComposeOverlays({CRect(0, 0, Screen().Width(), Screen().Height())});
    Unsized().TouchAhead();
}

int GetSystemMetrics(int index)
{
    // An application asks for the screen's size before it makes a window: the display it
    // runs on answers. Code without an application keeps the default screen.
    WindowState& state = TheWindowState();
    if (!state.started && state.mainWindowSource)
        StartWindowSystem();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return SizedScreen().Width();
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
        return SizedScreen().Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYCAPTION:
        return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kThinBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDialogBorder;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kSizingBorder;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return kClientEdge;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXMINTRACK:
    case SM_CYMINTRACK:
        return 2 * kSizingBorder;
    case SM_CXMAXTRACK:
        return Screen().Width() + kMaxTrackExtra;
    case SM_CYMAXTRACK:
        return Screen().Height() + kMaxTrackExtra;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_MOUSEWHEELPRESENT:
        return 1;
    default:
        return 0;
    }
}

// The cursor changes at once: the wait cursor is shown during work that keeps the queue busy.
void BeginWaitCursor()
{
    ++g_waitCursorDepth;
    if (g_waitCursorDepth == 1 && TheWindowState().started)
        WindowSystem::UpdateCursor();
}

void EndWaitCursor()
{
    if (g_waitCursorDepth == 0)
        return;
    --g_waitCursorDepth;
    if (g_waitCursorDepth == 0 && TheWindowState().started)
        WindowSystem::UpdateCursor();
}

int WaitCursorDepth() { return g_waitCursorDepth; }
