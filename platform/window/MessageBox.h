// Modal message boxes. On the real screen the box is drawn over the screen by the window
// system itself and answers the keyboard (Enter: the focused button, Y: Yes, N: No,
// O: OK, Escape: the "no" answer; Tab and the arrow keys move the focus) and the mouse;
// no key or click made while it is up reaches a window behind it. A headless backend answers
// with scripted answers (platform/backend/Headless.h).
#pragma once

#include "platform/window/Messages.h"

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_YESNOCANCEL = 0x03;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONASTERISK = 0x40;
// Which button has the focus at first, so that Enter chooses it; the first one otherwise.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;

// IDOK, IDCANCEL, IDYES or IDNO. Escape, closing the program's window or a quit while the
// box is up count as the "no" answer: IDNO, IDCANCEL where there is a Cancel button, IDOK
// for an OK box.
int AfxMessageBox(const char* lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text of a string-table entry.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
