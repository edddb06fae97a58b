// The screen: one surface of the display's size that every window draws into.
#pragma once

#include "platform/core/Types.h"
#include "platform/gdi/Surface.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

int GetSystemMetrics(int index);

Surface& ScreenSurface();
// Gives the screen a new size (the window system does this from the backend at start).
void ResizeScreen(int width, int height);

// The wait cursor, nested: it shows while at least one Begin is not yet ended.
void BeginWaitCursor();
void EndWaitCursor();
int WaitCursorDepth();
