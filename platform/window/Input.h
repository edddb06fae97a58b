// Keyboard and mouse state: the key state as of the message being handled, the pointer's
// position, focus and capture.
#pragma once

#include "platform/window/WinTypes.h"

class CWnd;

// The high bit (the value is negative) while the key is down, bit 0 while it is toggled.
SHORT GetKeyState(int nVirtKey);
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL ReleaseCapture();
CWnd* GetCapture();
CWnd* GetFocus();
UINT GetDoubleClickTime();
