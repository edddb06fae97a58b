// Mouse cursors: the arrow and the wait cursor of the system, and the program's own cursors
// from its resources (platform/core/Resources.h). The cursor shown is the wait cursor while
// BeginWaitCursor is in effect, else the one last set; it is hidden while the ShowCursor
// counter is below 0.
#pragma once

#include "platform/window/WinTypes.h"

inline LPCSTR const IDC_ARROW = MAKEINTRESOURCE(32512);
inline LPCSTR const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline LPCSTR const IDC_WAIT = MAKEINTRESOURCE(32514);
inline LPCSTR const IDC_CROSS = MAKEINTRESOURCE(32515);
inline LPCSTR const IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline LPCSTR const IDC_SIZENS = MAKEINTRESOURCE(32645);
inline LPCSTR const IDC_NO = MAKEINTRESOURCE(32648);
inline LPCSTR const IDC_HAND = MAKEINTRESOURCE(32649);

// With a null instance the system's cursors (IDC_*: the wait cursor has its own image, every
// other one is the arrow); otherwise the program's cursor resource of that number, null when
// there is none. Cursors live as long as the program.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
HCURSOR LoadCursorResource(UINT id);
// Null hides the cursor, as the platform does.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
// Returns the new counter.
int ShowCursor(BOOL bShow);
