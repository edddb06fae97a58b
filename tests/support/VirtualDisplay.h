// An X server of its own for one test (Xvfb), optionally with a window manager (openbox).
// Both end with the object, and with the test program if it dies first.
#pragma once

#include "tests/support/ChildProcess.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// Xlib's connection type, named here so that users need not take in all of its macros.
typedef struct _XDisplay Display;

class VirtualDisplay {
public:
    // Whether the X server program can be found at all.
    static bool Available();

    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Started() const { return m_connection != nullptr; }
    // Like ":12", for DISPLAY.
    const std::string& Name() const { return m_name; }
    Display* Connection() const { return m_connection; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Starts openbox and waits until it manages the screen.
    bool StartWindowManager();
    // The screen's pixels as 0x00RRGGBB, top row first.
    std::vector<std::uint32_t> ReadScreen() const;
    // The window that has the keyboard focus, or 0 while none (or the root, or the window
    // manager itself) has it.
    unsigned long FocusWindow() const;
    // Ends the window manager and then the X server, as when the session ends under a program;
    // a frozen server is killed first.
    void End();
    // Stops the X server where it is, as one that hangs; the test's own connection is closed
    // first.
    void Freeze();

private:
    bool WindowManagerRuns() const;
    // The window that an EWMH window manager names as its own, or 0.
    unsigned long WindowManagerWindow() const;
    bool WindowManaged(unsigned long window) const;

    int m_width;
    int m_height;
    std::string m_name;
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_windowManager;
    Display* m_connection = nullptr;
    bool m_frozen = false;
};
