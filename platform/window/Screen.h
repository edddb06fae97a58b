// The screen: one surface of the display's size that every window draws into, and the
// system metrics that follow from it and from the border sizes.
#pragma once

#include "platform/core/Types.h"
#include "platform/gdi/Surface.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CMOUSEBUTTONS = 43;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXMAXTRACK = 59;
constexpr int SM_CYMAXTRACK = 60;
constexpr int SM_MOUSEWHEELPRESENT = 75;

int GetSystemMetrics(int index);

// The screen as the user sees it: what windows drew (as last presented while a popup is open)
// with the open popups over it.
const Surface& ScreenSurface();
// What windows draw into: the screen without the popups over it.
Surface& ScreenUnderPopups();
// Gives the screen a new size (the window system does this from the backend at start).
void ResizeScreen(int width, int height);

// The wait cursor, nested: it shows while at least one Begin is not yet ended.
void BeginWaitCursor();
void EndWaitCursor();
int WaitCursorDepth();
