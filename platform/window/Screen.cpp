#include "platform/window/Screen.h"

namespace {
Surface& Screen()
{
    static Surface screen(1024, 768);
    return screen;
}
int g_waitCursorDepth = 0;
}

Surface& ScreenSurface() { return Screen(); }

void ResizeScreen(int width, int height) { Screen().Resize(width, height); }

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return Screen().Width();
    case SM_CYSCREEN:
        return Screen().Height();
    default:
        return 0;
    }
}

void BeginWaitCursor() { ++g_waitCursorDepth; }

void EndWaitCursor()
{
    if (g_waitCursorDepth > 0)
        --g_waitCursorDepth;
}

int WaitCursorDepth() { return g_waitCursorDepth; }
