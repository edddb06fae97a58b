// Which display the SDL backend opens. Only drivers that show a window count: SDL's others
// (offscreen, dummy) would run the program where nobody sees it. A Wayland compositor
// without a seat does not count either, as SDL's Wayland driver crashes on one. Apart from
// the backend because it runs before SDL is started and asks the compositor itself.
#pragma once

#include <string>
#include <vector>

// SDL's names of the drivers to try, in order: X11 first, as SDL orders them, unless
// SDL_VIDEODRIVER names Wayland before X11.
std::vector<const char*> WindowDrivers();

// Whether SDL may try the driver; name says which display that is, for messages (like
// X11 display ":1"). Wayland counts only when WAYLAND_DISPLAY names a compositor or the
// default one's socket is there; the compositor is then asked whether it offers a seat.
bool DisplayUsable(const char* driver, std::string& name);
