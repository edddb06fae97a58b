#include "platform/backend/DisplayChoice.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
enum class Seat { NoCompositor, None, Offered };

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        *static_cast<bool*>(data) = true;
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {OnGlobal, OnGlobalRemove};

// One registry round trip on a connection of our own to the compositor that SDL would use.
Seat FindWaylandSeat()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return Seat::NoCompositor;
    bool offered = false;
    wl_registry* registry = wl_display_get_registry(display);
    // The round trip returns once the compositor has handled the earlier requests, so its globals
    // have been announced and offered is final.
    const bool answered = registry && wl_registry_add_listener(registry, &kListener, &offered) == 0 &&
                          wl_display_roundtrip(display) >= 0;
    if (registry)
        wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        return Seat::NoCompositor;
    return offered ? Seat::Offered : Seat::None;
}

std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

bool DefaultSocketExists()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code failed;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", failed);
}
}

std::vector<const char*> WindowDrivers()
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::string order = asked ? asked : "";
    const size_t wayland = order.find("wayland");
    // A missing name gives npos, the largest value: "wayland" alone compares 0 with npos and goes
    // first, while "x11,wayland" compares 4 with 0 and does not.
    if (wayland != std::string::npos && wayland < order.find("x11"))
        return {"wayland", "x11"};
    return {"x11", "wayland"};
}

bool DisplayUsable(const char* driver, std::string& name)
{
    if (std::strcmp(driver, "wayland") != 0) {
        const char* display = std::getenv("DISPLAY");
        name = display && *display ? "X11 display " + Quoted(display) : "X11 (DISPLAY is not set)";
        return display && *display;
    }
    const char* display = std::getenv("WAYLAND_DISPLAY");
    name = "Wayland display " + Quoted(display && *display ? display : "wayland-0");
    // A connection handed over by the compositor that started us can be taken only once.
    if (std::getenv("WAYLAND_SOCKET"))
        return true;
    // Without a compositor's name or its default socket there is none to ask, and libwayland
    // would complain of a missing runtime folder before our own message.
    if (!(display && *display) && !DefaultSocketExists()) {
        name = "Wayland (WAYLAND_DISPLAY is not set)";
        return false;
    }
    const Seat seat = FindWaylandSeat();
    if (seat == Seat::None)
        name += " (it offers no seat)";
    return seat == Seat::Offered;
}
