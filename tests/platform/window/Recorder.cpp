/*
 * Turns a message and its wParam into the word that the log shows after the window's name, such as
 * "user1" or "timer7".
 */
#include "tests/platform/window/Recorder.h"

std::string RecordingWnd::Name(UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_USER:
        return "user" + std::to_string(wParam);
    // The dash keeps this apart from WM_USER: wParam 5 gives "user1-5" here and "user5" there.
    case WM_USER + 1:
        return "user1-" + std::to_string(wParam);
    case WM_TIMER:
        return "timer" + std::to_string(wParam);
    case WM_PAINT:
        return "paint";
    case WM_CLOSE:
        return "close";
    case WM_DESTROY:
        return "destroy";
    case WM_NCDESTROY:
        return "ncdestroy";
    case WM_LBUTTONDOWN:
        return "down";
    case WM_LBUTTONUP:
        return "up";
    case WM_LBUTTONDBLCLK:
        return "dblclk";
    case WM_MOUSEMOVE:
        return "move";
    case WM_MOUSEWHEEL:
        return "wheel";
    case WM_KEYDOWN:
        return "key" + std::to_string(wParam);
    case WM_CHAR:
        return "char" + std::to_string(wParam);
    // Other messages appear as their decimal number, so WM_SIZE gives "5".
    default:
        return std::to_string(message);
    }
}
