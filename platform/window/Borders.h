// The sizes of the window borders that the styles give, in pixels. Apart from Wnd.h as the
// screen's system metrics (Screen.cpp) report the same sizes.
//
// The main frame is placed at (-4, -4) with a size of screen width + 9 by screen height + 9
// after its caption has been removed. With a 4-pixel sizing border its client area starts at
// the screen's (0, 0), so the toolbar's top-left corner is the screen's; the client area is
// screen width + 1 by screen height + 1, its last column and row lie beyond the screen. Each
// further offset of the frame (8 to the left, 38 up) pushes as much of the client area past
// the screen's left and top edges.
#pragma once

#include "platform/window/Messages.h"

constexpr int kThinBorder = 1;      // WS_BORDER alone
constexpr int kDialogBorder = 3;    // WS_DLGFRAME (also as part of WS_CAPTION)
constexpr int kSizingBorder = 4;    // WS_THICKFRAME, whatever else is set
constexpr int kCaptionHeight = 18;  // WS_CAPTION: added above the client area
constexpr int kClientEdge = 2;      // WS_EX_CLIENTEDGE: added inside the border

// Window positions and sizes are kept within this distance of the screen's corner, so that no
// sum of them overflows.
constexpr int kFarthestPlacement = 1 << 24;

// The width or height from one edge to the other, without overflow.
constexpr int SpanBetween(LONG from, LONG to)
{
    const long long span = static_cast<long long>(to) - from;
    return static_cast<int>(span < 0 ? 0 : span > kFarthestPlacement ? kFarthestPlacement : span);
}

// The space between a window's outer edge and its client area on each side.
struct BorderSizes {
    int left;
    int top;
    int right;
    int bottom;
};

constexpr BorderSizes BordersOf(DWORD style, DWORD exStyle)
{
    int edge = 0;
    if (style & WS_THICKFRAME)
        edge = kSizingBorder;
    else if (style & WS_DLGFRAME)
        edge = kDialogBorder;
    else if (style & WS_BORDER)
        edge = kThinBorder;
    if (exStyle & WS_EX_CLIENTEDGE)
        edge += kClientEdge;
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    return BorderSizes{edge, edge + caption, edge, edge};
}
