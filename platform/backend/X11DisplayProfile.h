// The display's ICC profile on X11: the _ICC_PROFILE property of the root window, which
// colour daemons set for the first screen. Plain Xlib on the backend's connection, apart from
// the backend, which hands it the X events that SDL passes on.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

class X11DisplayProfile {
public:
    // Asks for the root window's property changes, besides what the connection asks of it
    // already.
    explicit X11DisplayProfile(Display* display);

    // The profile's bytes; empty when there is none.
    std::vector<std::uint8_t> Read() const;
    // Whether the event says that the profile was set, changed or removed.
    bool Changed(const XEvent& event) const
    {
        return event.type == PropertyNotify && event.xproperty.window == m_root && event.xproperty.atom == m_atom;
    }

private:
    Display* m_display;
    Window m_root;
    Atom m_atom;
};
