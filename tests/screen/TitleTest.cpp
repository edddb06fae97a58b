// What task bars and window switchers show of the window. The title given to the backend is
// the X window's name: _NET_WM_NAME in UTF-8, also for a file name's bytes that are not, and
// WM_NAME in Latin-1 for programs that read only that. Beside it the program's icon.
#include "tests/screen/RealScreen.h"

#include <cstdint>
#include <string>
#include <vector>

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
    if (XGetWindowProperty(x, window, XInternAtom(x, property, False), 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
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
        })) << Property(x, window, "_NET_WM_NAME")
            << "\n"
            << Property(x, window, "WM_NAME");
    }
}

// _NET_WM_ICON: width, height, then the pixels as 0xAARRGGBB, one to a long (whose bits
// above the 32 are not the property's).
TEST_P(RealScreen, WindowHasTheProgramsIcon)
{
    WaitForKeyboardFocus();
    Display* x = m_display->Connection();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(x, m_display->FocusWindow(), XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 16, False,
                                 XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    std::vector<unsigned long> icon;
    if (data)
        icon.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    XFree(data);
    ASSERT_EQ(type, XA_CARDINAL);
    ASSERT_EQ(icon.size(), 2u + 48 * 48);
    EXPECT_EQ(icon[0], 48u);
    EXPECT_EQ(icon[1], 48u);
    // Places of the drawing: outside the film, on the film, in a sprocket hole, in the sun.
    struct Pixel {
        int x, y;
        std::uint32_t argb;
    };
    for (const Pixel& p :
         {Pixel{0, 0, 0x00000000}, Pixel{2, 24, 0xFF2B2B33}, Pixel{6, 8, 0xFFF2F2F2}, Pixel{33, 19, 0xFFFFD54A}})
        EXPECT_EQ(icon[2 + static_cast<size_t>(p.y) * 48 + static_cast<size_t>(p.x)] & 0xFFFFFFFF, p.argb)
            << p.x << "," << p.y;
}
