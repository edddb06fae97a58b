// Windows that write the messages they handle into a shared log, as "name message".
#pragma once

#include "platform/window/WindowSystem.h"
#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

// GoogleTest finds these overloads by the argument's type and uses them to print readable values
// when a comparison fails.
inline void PrintTo(const CRect& r, std::ostream* out)
{
    *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const CPoint& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const CSize& s, std::ostream* out) { *out << s.cx << " x " << s.cy; }

// Logs the chosen messages on their way to CWnd and keeps the last mouse and key state for tests
// to read. The log is held by reference and must outlive the window.
class RecordingWnd : public CWnd {
public:
    RecordingWnd(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    // WS_CHILD is added to whatever style is passed; pass 0 for a child that starts hidden.
    // Without a parent the creation fails.
    BOOL CreateChild(CWnd* parent, const CRect& rect, DWORD style = WS_VISIBLE)
    {
        return CreateEx(0, nullptr, m_name.c_str(), WS_CHILD | style, rect, parent, 0);
    }
    BOOL CreateTop(const CRect& rect, DWORD style = WS_VISIBLE)
    {
        return CreateEx(0, nullptr, m_name.c_str(), WS_POPUP | style, rect, nullptr, 0);
    }

    // Names of the messages written to the log; others pass silently.
    std::vector<UINT> m_logged{WM_USER, WM_USER + 1, WM_TIMER, WM_PAINT, WM_CLOSE, WM_DESTROY, WM_NCDESTROY};
    CPoint m_lastPoint;
    short m_lastDelta = 0;
    bool m_ctrlDown = false;

protected:
    // Logs before passing the message on, so an entry precedes those of messages sent while it is
    // handled: "parent destroy" comes before "child destroy".
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        for (UINT logged : m_logged)
            if (logged == message)
                m_log.push_back(m_name + " " + Name(message, wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void OnLButtonDown(UINT, CPoint point) override { Mouse(point); }
    void OnLButtonUp(UINT, CPoint point) override { Mouse(point); }
    void OnLButtonDblClk(UINT, CPoint point) override { Mouse(point); }
    void OnMouseMove(UINT, CPoint point) override { Mouse(point); }
    BOOL OnMouseWheel(UINT, short zDelta, CPoint pt) override
    {
        m_lastDelta = zDelta;
        m_lastPoint = pt;
        return TRUE;
    }
    // GetKeyState sets the high bit of its short result while the key is down, which makes it
    // negative.
    void OnKeyDown(UINT, UINT, UINT) override { m_ctrlDown = GetKeyState(VK_CONTROL) < 0; }

private:
    void Mouse(CPoint point)
    {
        m_lastPoint = point;
        m_ctrlDown = GetKeyState(VK_CONTROL) < 0;
    }
    static std::string Name(UINT message, WPARAM wParam);

    Log& m_log;
    std::string m_name;
};

// Every test runs on a fresh 1024 x 768 headless screen.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { m_screen = &InstallHeadlessBackend(1024, 768); }
    // Replaces the backend that the test used, so its clock and picture do not carry over.
    // Screen() must not be used after this.
    void TearDown() override { InstallHeadlessBackend(1024, 768); }

    HeadlessBackend& Screen() { return *m_screen; }

    // As a member of the fixture it outlives the windows that a test body declares, which write to
    // it by reference.
    Log m_log;

private:
    HeadlessBackend* m_screen = nullptr;
};
