// Device contexts of windows: they draw straight into the screen under the popups, offset to
// the window and clipped to its part that can show. Apart from Wnd.h, which so stays free of
// the drawing layer for the many files that only handle windows.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/window/Wnd.h"

// The client area of a window.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
};

// The whole window, borders included.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
};

// The context of a paint handler; everything of the client area is to be painted.
class CPaintDC : public CClientDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    PAINTSTRUCT m_ps;
};

// The system's colours.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

COLORREF GetSysColor(int nIndex);
