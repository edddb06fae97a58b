// The title given to the backend is the X window's name, in UTF-8 also for a file name's
// bytes that are not.
#include "tests/screen/RealScreen.h"

#include <string>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
// Whether `window` or one below it bears the UTF-8 name; openbox puts ours in a frame of
// its own.
bool HasWindowNamed(Display* x, Window window, const std::string& wanted)
{
    const Atom name = XInternAtom(x, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        const std::string text(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (type == utf8 && text == wanted)
            return true;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    bool found = false;
    if (XQueryTree(x, window, &root, &parent, &children, &childCount)) {
        for (unsigned int i = 0; i < childCount && !found; ++i)
            found = HasWindowNamed(x, children[i], wanted);
        XFree(children);
    }
    return found;
}
}

TEST_P(RealScreen, TitleIsTheWindowsName)
{
    Display* x = m_display->Connection();
    m_backend->SetTitle("caf\xc3\xa9 1/2 - Tavilon");
    EXPECT_TRUE(PumpUntil([&] { return HasWindowNamed(x, DefaultRootWindow(x), "caf\xc3\xa9 1/2 - Tavilon"); }));
    // A lone byte of a file name stands for its Latin-1 character.
    m_backend->SetTitle("caf\xe9.jpg 2/2 - Tavilon");
    EXPECT_TRUE(PumpUntil([&] { return HasWindowNamed(x, DefaultRootWindow(x), "caf\xc3\xa9.jpg 2/2 - Tavilon"); }));
}
