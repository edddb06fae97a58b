/*
 * Reads the ICC profile from the root window and has the X server report when it changes. The
 * constructor asks for property events before any Read can run, so a change made after a Read
 * still arrives as an event that Changed recognises. The caller then reads again, as no profile is
 * kept here.
 */
#include "platform/backend/X11DisplayProfile.h"

#include <X11/Xatom.h>

#include <cstdio>

namespace {
// A property this large is no profile; reading it whole would only cost memory.
constexpr long kLargestProfileWords = long{4} << 20;  // 16 MiB
}

X11DisplayProfile::X11DisplayProfile(Display* display)
    : m_display(display), m_root(DefaultRootWindow(display)), m_atom(XInternAtom(display, "_ICC_PROFILE", False))
{
    XWindowAttributes attributes;
    // XSelectInput replaces this client's whole mask for the window, so the events already asked
    // for must be passed along or they would stop coming.
    const long asked = XGetWindowAttributes(display, m_root, &attributes) ? attributes.your_event_mask : 0;
    XSelectInput(display, m_root, asked | PropertyChangeMask);
}

std::vector<std::uint8_t> X11DisplayProfile::Read() const
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(m_display, m_root, m_atom, 0, kLargestProfileWords, False, AnyPropertyType,
                                          &type, &format, &count, &after, &data);
    std::vector<std::uint8_t> profile;
    // Format 8 makes count a number of bytes, and after is 0 only if the whole property fitted in
    // the limit; a cut-off profile is refused. A property that does not exist has type None and
    // gives an empty result without the warning.
    if (status == Success && format == 8 && after == 0 && data)
        profile.assign(data, data + count);
    else if (status == Success && type != None)
        std::fprintf(stderr, "tavilon: the display's profile on the root window cannot be used; sRGB is assumed\n");
    // Xlib allocated the buffer, so it is released here on the refused paths too, after the bytes
    // were copied.
    if (data)
        XFree(data);
    return profile;
}
