// The title given to the backend is the X window's name: _NET_WM_NAME in UTF-8, also for a
// file name's bytes that are not, and WM_NAME in Latin-1 for programs that read only that.
#include "tests/screen/RealScreen.h"

#include <string>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
// The property as "TYPE:bytes", or "" when the window has none.
std::string Property(Display* x, Window window, const char* property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, XInternAtom(x, property, False), 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success)
        return "";
    std::string text;
    if (data && type != 0) {
        char* typeName = XGetAtomName(x, type);
        text = std::string(typeName) + ":" + std::string(reinterpret_cast<char*>(data), count);
        XFree(typeName);
    }
    if (data)
        XFree(data);
    return text;
}

struct TitleCase {
    const char* given;
    const char* utf8;    // _NET_WM_NAME
    const char* latin1;  // WM_NAME
};
}

TEST_P(RealScreen, TitleIsTheWindowsName)
{
    WaitForKeyboardFocus();
    Display* x = m_display->Connection();
    // The window with the focus is ours; a window manager's frame around it has other names.
    const Window window = m_display->FocusWindow();
    const TitleCase cases[] = {
        {"caf\xc3\xa9 1/4 - Tavilon", "caf\xc3\xa9 1/4 - Tavilon", "caf\xe9 1/4 - Tavilon"},
        // A lone byte of a file name stands for its Latin-1 character.
        {"caf\xe9.jpg 2/4 - Tavilon", "caf\xc3\xa9.jpg 2/4 - Tavilon", "caf\xe9.jpg 2/4 - Tavilon"},
        // Letters that Latin-1 has not are asked for in WM_NAME, the rest is there.
        {"e5 \xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1.jpg 3/4 - Tavilon",
         "e5 \xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1.jpg 3/4 - Tavilon", "e5 ??????.jpg 3/4 - Tavilon"},
        {"f6 dash \xe2\x80\x93 x.jpg 4/4 - Tavilon", "f6 dash \xe2\x80\x93 x.jpg 4/4 - Tavilon",
         "f6 dash ? x.jpg 4/4 - Tavilon"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.utf8);
        m_backend->SetTitle(c.given);
        const std::string utf8 = std::string("UTF8_STRING:") + c.utf8;
        const std::string latin1 = std::string("STRING:") + c.latin1;
        EXPECT_TRUE(PumpUntil([&] {
            return Property(x, window, "_NET_WM_NAME") == utf8 && Property(x, window, "WM_NAME") == latin1;
        })) << Property(x, window, "_NET_WM_NAME") << "\n" << Property(x, window, "WM_NAME");
    }
}
