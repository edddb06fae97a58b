/*
 * Runs Xvfb as a child process and keeps one Xlib connection to it for the test's own queries. The
 * constructor gives the server the write end of a pipe, waits at the other end for the display
 * number and then connects; if a step fails, m_connection stays null. StartWindowManager returns
 * false without a connection, while the methods that read the screen, the focus or window
 * properties need an open one, so they must not be called after End or Freeze.
 */
#include "tests/support/VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// Xvfb writes its display number to this descriptor once it accepts clients.
std::string ReadDisplayNumber(int fd)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        // Waiting at most 100 ms at a time brings the loop back to the deadline even when the
        // server writes nothing.
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0)
            continue;
        char c = 0;
        // End of file counts as failure: the server closed its end before it finished the line.
        if (read(fd, &c, 1) != 1)
            return "";
        if (c == '\n')
            return number;
        number += c;
    }
    return "";
}

}

bool VirtualDisplay::Available() { return ChildProcess::Installed("Xvfb"); }

VirtualDisplay::VirtualDisplay(int width, int height) : m_width(width), m_height(height)
{
    int ends[2];
    if (pipe(ends) != 0)
        return;
    // Only the read end is closed on exec; Xvfb must inherit the write end, whose number it gets
    // as an argument.
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    m_server = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                                 "-noreset"},
        std::vector<std::string>{}, std::vector<std::string>{}, "/dev/null");
    // The parent's copy must go before the reading starts, or a server that exits early would
    // never cause an end of file.
    close(ends[1]);
    const std::string number = m_server->Started() ? ReadDisplayNumber(ends[0]) : "";
    close(ends[0]);
    if (number.empty())
        return;
    m_name = ":" + number;
    m_connection = XOpenDisplay(m_name.c_str());
}

VirtualDisplay::~VirtualDisplay() { End(); }

void VirtualDisplay::End()
{
    if (m_connection)
        XCloseDisplay(m_connection);
    // Cleared so that a second call, such as the destructor's after an explicit End, does not
    // close the connection twice.
    m_connection = nullptr;
    // A stopped process does not act on SIGTERM until it is continued, but SIGKILL ends it at
    // once.
    if (m_frozen && m_server)
        m_server->Signal(SIGKILL, 5000);
    // The window manager goes first, while its display is still there.
    for (std::unique_ptr<ChildProcess>* child : {&m_windowManager, &m_server})
        if (*child)
            (*child)->Signal(SIGTERM, 5000);
}

void VirtualDisplay::Freeze()
{
    if (!m_server || !m_server->Started())
        return;
    // XCloseDisplay exchanges messages with the server and would hang if the server were already
    // stopped.
    if (m_connection)
        XCloseDisplay(m_connection);
    m_connection = nullptr;
    kill(m_server->Id(), SIGSTOP);
    m_frozen = true;
}

unsigned long VirtualDisplay::WindowManagerWindow() const
{
    const Atom check = XInternAtom(m_connection, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(m_connection, DefaultRootWindow(m_connection), check, 0, 1, False, XA_WINDOW, &type, &format,
                       &count, &after, &data);
    Window window = None;
    // Xlib returns format 32 data as an array of longs, whatever their size, so the value is read
    // as a Window and not as a 32-bit integer.
    if (type == XA_WINDOW && format == 32 && count == 1)
        window = *reinterpret_cast<const Window*>(data);
    if (data)
        XFree(data);
    return window;
}

bool VirtualDisplay::WindowManagerRuns() const { return WindowManagerWindow() != None; }

bool VirtualDisplay::WindowManaged(unsigned long window) const
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_connection, window, &root, &parent, &children, &count))
        return false;
    if (children)
        XFree(children);
    // A new top-level window is a child of the root; a window manager that frames it gives it
    // another parent.
    return parent != root;
}

bool VirtualDisplay::StartWindowManager()
{
    if (!m_connection)
        return false;
    m_windowManager = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox"},
                                                     std::vector<std::string>{"DISPLAY=" + m_name},
                                                     std::vector<std::string>{}, "/dev/null");
    // openbox announces itself before it handles windows, and drops a window mapped in
    // between: it is ready once it has framed a window of ours.
    const Window probe = XCreateSimpleWindow(m_connection, DefaultRootWindow(m_connection), 0, 0, 8, 8, 0, 0, 0);
    bool managed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int attempt = 0; !managed && std::chrono::steady_clock::now() < deadline; ++attempt) {
        // No window manager is left to wait for, so managed stays false and the probe is still
        // destroyed below.
        if (m_windowManager->Ended())
            break;
        // About every 200 ms the probe is unmapped and mapped again, which repeats a request that
        // openbox may have dropped; the attempts between give it time to answer.
        if (attempt % 10 == 0 && WindowManagerRuns()) {
            XUnmapWindow(m_connection, probe);
            XMapWindow(m_connection, probe);
        }
        // Sends the buffered requests and waits until the server has processed them, so the pause
        // is openbox's time alone.
        XSync(m_connection, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        managed = WindowManagerRuns() && WindowManaged(probe);
    }
    XDestroyWindow(m_connection, probe);
    XSync(m_connection, False);
    return managed;
}

std::vector<std::uint32_t> VirtualDisplay::ReadScreen() const
{
    std::vector<std::uint32_t> pixels;
    XImage* image = XGetImage(m_connection, DefaultRootWindow(m_connection), 0, 0, static_cast<unsigned>(m_width),
                              static_cast<unsigned>(m_height), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    // XGetPixel hides the image's byte order and row padding; the mask clears whatever lies above
    // the 24 colour bits.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

unsigned long VirtualDisplay::FocusWindow() const
{
    Window focus = None;
    int revert = 0;
    // Without a window manager WindowManagerWindow returns None, which the first test below has
    // already ruled out.
    XGetInputFocus(m_connection, &focus, &revert);
    // openbox keeps the focus on a window of its own while no program's window has it.
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(m_connection) ||
        focus == WindowManagerWindow())
        return 0;
    return focus;
}
