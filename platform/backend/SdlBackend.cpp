// The real screen through SDL2, on X11 or Wayland.
// Does: one borderless window covering the first display; the screen's changed areas copied
// into the window's own surface (no GL on X11); input (translated in SdlInput); cursors;
// the title and icon; the X display's colour profile; whether another window is under the
// pointer; X errors reported instead of ending the program; a lost X display, after which
// it only asks to close.
// Leaves out: other displays; windows of their own for popups and message boxes (the window
// system draws those into the screen); mouse buttons past the third, the horizontal wheel,
// text being composed, dropped files and the clipboard.
#include "platform/backend/Backend.h"
#include "platform/backend/DisplayChoice.h"
#include "platform/backend/OtherWindows.h"
#include "platform/backend/SdlInput.h"
#include "platform/backend/X11DisplayProfile.h"
#include "platform/core/Trace.h"
#include "platform/core/Utf8.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The X connection and window under the window; a null display on Wayland.
struct X11Window {
    Display* display = nullptr;
    Window window = None;
};

X11Window X11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

// Whether an EWMH window manager runs on the X display: it then places the window itself,
// and only its full-screen state covers the display exactly.
bool WindowManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    const bool runs = status == Success && type == XA_WINDOW && format == 32 && count == 1;
    if (data)
        XFree(data);
    return runs;
}

// The full-screen state asked for as the window manager reads it when a window is first
// mapped, so that it maps the window covering the display. SDL's own request, made once the
// window is shown, then waits 100 ms for a change of size that a window already of the
// display's size never gets.
void AskFullScreenBeforeMapping(const X11Window& x11)
{
    const Atom state = XInternAtom(x11.display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(x11.display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(x11.display, x11.window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&fullScreen), 1);
}

// The names that window managers and task bars read, the newer one first.
void SetX11Names(const X11Window& x11, const std::string& utf8, const std::string& latin1)
{
    const auto bytes = [](const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); };
    XChangeProperty(x11.display, x11.window, XInternAtom(x11.display, "_NET_WM_NAME", False),
                    XInternAtom(x11.display, "UTF8_STRING", False), 8, PropModeReplace, bytes(utf8),
                    static_cast<int>(utf8.size()));
    XChangeProperty(x11.display, x11.window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes(latin1),
                    static_cast<int>(latin1.size()));
    XFlush(x11.display);
}

// The program's icon, drawn at build time: kIconSize and kIconArgb.
#include "desktop/Icon.inc"

// Task bars and window switchers show it beside the title.
void SetIcon(SDL_Window* window)
{
    // SDL copies the pixels, so the surface may borrow the table.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(kIconArgb), kIconSize, kIconSize,
                                                           32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Xlib's own report of a lost server is several lines; ours is one.
int QuietIOError(Display*) { return 0; }

// Xlib's own handler of a refused request ends the process. A request about a window that has
// gone meanwhile is refused now and then on any desktop, and is no reason to end: the first
// refusal is reported, and the program goes on.
int ReportXError(Display* display, XErrorEvent* error)
{
    static bool reported = false;
    if (reported)
        return 0;
    reported = true;
    char what[256];
    XGetErrorText(display, error->error_code, what, sizeof what);
    const std::string number = std::to_string(error->request_code);
    char request[256];
    XGetErrorDatabaseText(display, "XRequest", number.c_str(), number.c_str(), request, sizeof request);
    std::fprintf(stderr, "Tavilon: the X server refused a request (%s, in %s); later ones are not reported.\n", what,
                 request);
    return 0;
}

class SdlBackend : public Backend {
public:
    ~SdlBackend() override;

    // On failure, failure says which displays were tried.
    bool Open(std::string& failure);

    int ScreenWidth() const override { return m_bounds.w; }
    int ScreenHeight() const override { return m_bounds.h; }
    std::uint64_t Now() const override { return SDL_GetTicks64(); }
    bool NextEvent(InputEvent& event, int timeoutMs) override;
    void Wake() override;
    void Present(const Surface& screen, const std::vector<CRect>& areas) override;
    void SetCursor(const CursorImage* cursor) override;
    void ShowCursor(bool visible) override;
    void SetTitle(const char* title) override;
    bool DisplayLost() const override { return m_lost; }
    bool ClosePending() override;
    bool OtherWindowAt(CPoint point) override;
    std::vector<std::uint8_t> DisplayProfile() const override { return m_displayProfile; }

private:
    static void OnDisplayLost(Display*, void* backend);
    template <typename Call>
    void Guarded(const Call& call);
    bool InitVideo(std::string& failure);
    bool CloseForLostDisplay(InputEvent& event, int timeoutMs);
    void Translate(const SDL_Event& event);
    void Redraw();
    void Show(const Surface& screen, std::span<const CRect> areas);
    SDL_Cursor* CursorFor(const CursorImage& image);

    SDL_Rect m_bounds{0, 0, 0, 0};
    SDL_Window* m_window = nullptr;
    // The surface last presented: the window is drawn again from it after an expose and when
    // SDL makes the window's surface anew.
    const Surface* m_screen = nullptr;
    SDL_Cursor* m_arrow = nullptr;
    std::vector<std::pair<CursorImage, SDL_Cursor*>> m_cursors;
    std::deque<InputEvent> m_pending;
    // The areas of the last Show, kept here: Show may be left by the jump of a lost display.
    std::vector<SDL_Rect> m_shown;
    std::string m_displayName;
    // X11 only: where the display's profile is published, and what it was when last read.
    std::optional<X11DisplayProfile> m_x11Profile;
    std::vector<std::uint8_t> m_displayProfile;
    bool m_lost = false;
    bool m_lostCloseSent = false;
    bool m_guarded = false;
    std::jmp_buf m_guard;
    Uint32 m_wakeEvent = static_cast<Uint32>(-1);
    // What ClosePending found last, and when it asks the display again (SDL's clock); events
    // taken make it ask at once.
    bool m_closeWaiting = false;
    std::uint64_t m_nextCloseCheck = 0;
    OtherWindows m_otherWindows;
    std::thread m_touching;
};

SdlBackend::~SdlBackend()
{
    if (m_touching.joinable())
        m_touching.join();
    // Freeing anything would talk to a display that is gone; the process is ending anyway.
    if (m_lost)
        return;
    for (auto& entry : m_cursors)
        SDL_FreeCursor(entry.second);
    if (m_arrow)
        SDL_FreeCursor(m_arrow);
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_Quit();
}

bool SdlBackend::Open(std::string& failure)
{
    // A full-screen window would otherwise minimise itself when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The click that gives the window the focus is a click like any other.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Closing the window is one Close, not a second one through the quit event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SIGTERM and SIGINT belong to the window system, which turns them into WM_CLOSE.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!InitVideo(failure))
        return false;
    TraceStage("SDL initialised");
    // The screen is drawn by the processor, so the X server takes the changed areas straight
    // from the window's own surface (shared memory): no GL driver, which some machines lack or
    // break on. Wayland has no such surface; SDL shows it through a texture there.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const auto fail = [&] {
        failure = m_displayName + ": " + SDL_GetError();
        return false;
    };
    if (SDL_GetDisplayBounds(0, &m_bounds) != 0 || m_bounds.w <= 0 || m_bounds.h <= 0)
        return fail();
    m_window = SDL_CreateWindow("Tavilon", m_bounds.x, m_bounds.y, m_bounds.w, m_bounds.h,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!m_window)
        return fail();
    TraceStage("window created");
    SetIcon(m_window);
    const X11Window x11 = X11WindowOf(m_window);
    if (x11.display) {
        XSetIOErrorHandler(QuietIOError);
        XSetIOErrorExitHandler(x11.display, OnDisplayLost, this);
        m_x11Profile.emplace(x11.display);
        m_displayProfile = m_x11Profile->Read();
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    // A window manager places windows as it likes, but leaves full-screen ones covering the
    // display. Without one nothing moves a window: a borderless one stays where it is put.
    const bool managed = !x11.display || WindowManagerRuns(x11.display);
    if (!x11.display)
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    else if (managed)
        AskFullScreenBeforeMapping(x11);
    SDL_ShowWindow(m_window);
    if (!managed) {
        SDL_SetWindowPosition(m_window, m_bounds.x, m_bounds.y);
        SDL_SetWindowInputFocus(m_window);
    }
    TraceStage("window mapped");
    m_otherWindows.Watch(m_window, x11.display, x11.window);
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface)
        return fail();
    // Fresh memory is slow to touch the first time (several milliseconds for a screen): a
    // thread touches the surface while the windows are made, instead of the first present.
    // Nothing else uses the surface until then, and only Show (which waits for the thread
    // first) may make SDL replace it.
    m_touching = std::thread([pixels = surface->pixels, bytes = static_cast<std::size_t>(surface->h) * surface->pitch] {
        std::memset(pixels, 0, bytes);
    });
    m_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    m_wakeEvent = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    TraceStage("display ready");
    return true;
}

// Xlib's exit handler runs inside whichever call into SDL found the server gone. Its own one
// ends the process there, and SDL's clean-up at exit then waits for the dead server for ever;
// returning would let SDL go on with what the dead connection gives back (atoms without
// names, windows that are gone) and crash. So it jumps back out of SDL to the call of ours
// that went in, and SDL is not called again.
void SdlBackend::OnDisplayLost(Display*, void* backend)
{
    auto* self = static_cast<SdlBackend*>(backend);
    self->m_lost = true;
    if (self->m_guarded)
        std::longjmp(self->m_guard, 1);
}

// Runs call, which calls SDL, unless the display is lost; its frames hold nothing to destroy.
template <typename Call>
void SdlBackend::Guarded(const Call& call)
{
    if (m_lost)
        return;
    if (setjmp(m_guard) == 0) {
        m_guarded = true;
        call();
    }
    m_guarded = false;
}

bool SdlBackend::InitVideo(std::string& failure)
{
    std::string tried;
    for (const char* driver : WindowDrivers()) {
        std::string name;
        if (DisplayUsable(driver, name)) {
            // Before SDL opens the display, which may wrap the handler it finds in its own.
            if (std::strcmp(driver, "x11") == 0)
                XSetErrorHandler(ReportXError);
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                m_displayName = name;
                return true;
            }
        }
        tried += (tried.empty() ? "" : ", ") + name;
    }
    failure = "tried " + tried;
    return false;
}

// Nothing comes from a display that has gone: a close, and another after each wait, so that
// a message box that takes the first one does not keep the program running.
bool SdlBackend::CloseForLostDisplay(InputEvent& event, int timeoutMs)
{
    if (!m_lostCloseSent) {
        std::fprintf(stderr, "Tavilon: the connection to the %s was lost.\n", m_displayName.c_str());
        m_lostCloseSent = true;
    } else if (timeoutMs == 0) {
        return false;
    } else {
        SDL_Delay(static_cast<Uint32>(timeoutMs > 0 ? timeoutMs : 200));
    }
    event = InputEvent{};
    event.type = InputEvent::Close;
    return true;
}

bool SdlBackend::NextEvent(InputEvent& event, int timeoutMs)
{
    m_nextCloseCheck = 0;
    const std::uint64_t deadline = SDL_GetTicks64() + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
    while (m_pending.empty()) {
        if (m_lost)
            return CloseForLostDisplay(event, timeoutMs);
        int got = 0;
        bool woken = false;
        Guarded([&] {
            SDL_Event sdlEvent;
            if (timeoutMs < 0) {
                got = SDL_WaitEvent(&sdlEvent);
            } else {
                const std::uint64_t now = SDL_GetTicks64();
                got = now >= deadline ? SDL_PollEvent(&sdlEvent)
                                      : SDL_WaitEventTimeout(&sdlEvent, static_cast<int>(deadline - now));
            }
            if (got && sdlEvent.type == m_wakeEvent)
                woken = true;
            else if (got)
                Translate(sdlEvent);
        });
        if ((!got && !m_lost) || woken)
            return false;
    }
    event = m_pending.front();
    m_pending.pop_front();
    return true;
}

// The display is asked at most this often, in milliseconds, however often the question comes.
constexpr std::uint64_t kCloseCheckPeriod = 50;

// The events stay in SDL's queue for NextEvent.
bool SdlBackend::ClosePending()
{
    if (std::any_of(m_pending.begin(), m_pending.end(),
                    [](const InputEvent& event) { return event.type == InputEvent::Close; }))
        return true;
    const std::uint64_t now = SDL_GetTicks64();
    if (!m_lost && now >= m_nextCloseCheck) {
        m_nextCloseCheck = now + kCloseCheckPeriod;
        Guarded([&] {
            SDL_PumpEvents();
            SDL_Event events[256];
            const int count = SDL_PeepEvents(events, 256, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
            m_closeWaiting = SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0 ||
                             std::any_of(events, events + std::max(count, 0), [](const SDL_Event& event) {
                                 return event.window.event == SDL_WINDOWEVENT_CLOSE;
                             });
        });
    }
    return m_lost || m_closeWaiting;
}

void SdlBackend::Wake()
{
    if (m_wakeEvent == static_cast<Uint32>(-1))
        return;
    SDL_Event event{};
    event.type = m_wakeEvent;
    SDL_PushEvent(&event);
}

void SdlBackend::Translate(const SDL_Event& sdlEvent)
{
    m_otherWindows.Saw(sdlEvent);
    if (sdlEvent.type == SDL_WINDOWEVENT &&
        (sdlEvent.window.event == SDL_WINDOWEVENT_EXPOSED || sdlEvent.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        Redraw();
    } else if (sdlEvent.type == SDL_SYSWMEVENT) {
        if (!m_x11Profile || sdlEvent.syswm.msg->subsystem != SDL_SYSWM_X11 ||
            !m_x11Profile->Changed(sdlEvent.syswm.msg->msg.x11.event))
            return;
        m_displayProfile = m_x11Profile->Read();
        InputEvent event;
        event.type = InputEvent::DisplayProfileChanged;
        m_pending.push_back(event);
    } else {
        TranslateInput(sdlEvent, m_pending);
    }
}

bool SdlBackend::OtherWindowAt(CPoint point)
{
    bool other = false;
    Guarded([&] { other = m_otherWindows.At(point); });
    return other;
}

void SdlBackend::Present(const Surface& screen, const std::vector<CRect>& areas)
{
    m_screen = &screen;
    Guarded([&] { Show(screen, areas); });
}

// After an expose, and on a surface that SDL made anew for a window of another size.
void SdlBackend::Redraw()
{
    if (!m_screen)
        return;
    const CRect whole(0, 0, m_screen->Width(), m_screen->Height());
    Show(*m_screen, {&whole, 1});
}

// Copies the areas into the window's surface and sends exactly those to the display.
void SdlBackend::Show(const Surface& screen, std::span<const CRect> areas)
{
    if (m_touching.joinable())
        m_touching.join();
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface)
        return;
    const CRect whole(0, 0, std::min({screen.Width(), surface->w, m_bounds.w}),
                      std::min({screen.Height(), surface->h, m_bounds.h}));
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    const int sourcePitch = screen.Width() * static_cast<int>(sizeof(std::uint32_t));
    m_shown.clear();
    for (const CRect& area : areas) {
        CRect changed;
        if (!changed.IntersectRect(area, whole))
            continue;
        Uint8* target = pixels + static_cast<std::ptrdiff_t>(changed.top) * surface->pitch +
                        static_cast<std::ptrdiff_t>(changed.left) * surface->format->BytesPerPixel;
        SDL_ConvertPixels(changed.Width(), changed.Height(), SDL_PIXELFORMAT_XRGB8888,
                          screen.Row(changed.top) + changed.left, sourcePitch, surface->format->format, target,
                          surface->pitch);
        m_shown.push_back(SDL_Rect{changed.left, changed.top, changed.Width(), changed.Height()});
    }
    if (!m_shown.empty())
        SDL_UpdateWindowSurfaceRects(m_window, m_shown.data(), static_cast<int>(m_shown.size()));
}

SDL_Cursor* SdlBackend::CursorFor(const CursorImage& image)
{
    for (const auto& entry : m_cursors) {
        const CursorImage& known = entry.first;
        if (known.width == image.width && known.height == image.height && known.hotX == image.hotX &&
            known.hotY == image.hotY && known.argb == image.argb)
            return entry.second;
    }
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return nullptr;
    // SDL copies the pixels into the cursor, so the surface may borrow the image's memory.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.argb.data()),
                                                              image.width, image.height, 32, image.width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
    SDL_FreeSurface(surface);
    if (cursor)
        m_cursors.emplace_back(image, cursor);
    return cursor;
}

void SdlBackend::SetCursor(const CursorImage* cursor)
{
    Guarded([&] {
        SDL_Cursor* shown = cursor ? CursorFor(*cursor) : nullptr;
        SDL_SetCursor(shown ? shown : m_arrow);
    });
}

void SdlBackend::ShowCursor(bool visible)
{
    Guarded([&] { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); });
}

// SDL wants UTF-8; a file name's other bytes are taken as Latin-1, as text is drawn. On X11
// SDL writes WM_NAME in the locale's encoding and, in the C locale, keeps the old
// _NET_WM_NAME for a character that is not ASCII (and loses the memory of what it converted),
// so both names are written here instead.
void SdlBackend::SetTitle(const char* title)
{
    std::string utf8;
    std::string latin1;
    const auto* at = reinterpret_cast<const unsigned char*>(title);
    const unsigned char* end = at + std::strlen(title);
    while (at < end) {
        const char32_t character = NextCharacter(at, end);
        AppendUtf8(utf8, character);
        // STRING holds Latin-1's printable characters only.
        const bool printable = (character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF);
        latin1 += printable ? static_cast<char>(character) : '?';
    }
    Guarded([&] {
        const X11Window x11 = X11WindowOf(m_window);
        if (x11.display)
            SetX11Names(x11, utf8, latin1);
        else
            SDL_SetWindowTitle(m_window, utf8.c_str());
    });
}

}

std::unique_ptr<Backend> CreateSdlBackend(std::string* failure)
{
    auto backend = std::make_unique<SdlBackend>();
    std::string why;
    if (!backend->Open(why)) {
        if (failure)
            *failure = why;
        return nullptr;
    }
    return backend;
}
