/*
 * Turns one SDL event into zero or more entries at the back of the caller's queue. Keys go through
 * VirtualKey, which tries the key's symbol first and its place on the keyboard last; a result of 0
 * drops the event. Text and mouse motion or buttons push their own entries and return, while
 * close, focus, key and wheel events fill one local entry that is pushed after the switch. Nothing
 * is remembered here between calls; the wheel alone asks SDL for the pointer's position.
 */
#include "platform/backend/SdlInput.h"

#include "platform/window/Messages.h"

namespace {

struct KeyName {
    SDL_Keycode sym;
    UINT virtualKey;
};

// The keys that have no letter or digit of their own.
constexpr KeyName kNamedKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
};

UINT VirtualKey(const SDL_Keysym& key)
{
    const SDL_Keycode sym = key.sym;
    // SDL's letter symbols are lower case and virtual keys are upper case: SDLK_c lies 2 past
    // SDLK_a and gives 'A' + 2 = 'C'.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<UINT>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<UINT>('0' + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<UINT>(VK_F1 + (sym - SDLK_F1));
    // SDL orders the keypad 1 to 9 and then 0, so 0 has its own test below. Keypad 3 gives
    // VK_NUMPAD0 + 1 + 2, which is VK_NUMPAD3.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return static_cast<UINT>(VK_NUMPAD0 + 1 + (sym - SDLK_KP_1));
    if (sym == SDLK_KP_0)
        return VK_NUMPAD0;
    // This has to precede the lookup by place: on a French layout the key at SDL_SCANCODE_M types
    // a comma and must give VK_OEM_COMMA, not 'M'.
    for (const KeyName& named : kNamedKeys)
        if (named.sym == sym)
            return named.virtualKey;
    // Layouts without Latin letters still name the letter and digit keys by their place.
    const SDL_Scancode code = key.scancode;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<UINT>('A' + (code - SDL_SCANCODE_A));
    // The first key of a French top row has the symbol '&', which nothing above matches, so it
    // gets here and gives '1'. As on the keypad, 0 comes after 9 and is tested apart.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<UINT>('1' + (code - SDL_SCANCODE_1));
    if (code == SDL_SCANCODE_0)
        return '0';
    return 0;
}

void PushMouse(std::deque<InputEvent>& events, InputEvent::Type type, int x, int y, int button = 0)
{
    InputEvent event;
    event.type = type;
    event.point = CPoint(x, y);
    event.button = button;
    events.push_back(event);
}

}

void TranslateInput(const SDL_Event& sdlEvent, std::deque<InputEvent>& events)
{
    InputEvent event;
    switch (sdlEvent.type) {
    case SDL_QUIT:
        event.type = InputEvent::Close;
        break;
    case SDL_WINDOWEVENT:
        switch (sdlEvent.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            event.type = InputEvent::Close;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            event.type = InputEvent::FocusLost;
            break;
        default:
            return;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.key = VirtualKey(sdlEvent.key.keysym);
        if (event.key == 0)
            return;
        // The repeat mark of the SDL event is not looked at, so a held key gives a KeyDown for
        // each repeat.
        event.type = sdlEvent.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
        break;
    case SDL_TEXTINPUT:
        // SDL's text is UTF-8 ending in a NUL, so an e with an acute accent becomes two Char
        // events, 195 and 169. The cast to unsigned char keeps such bytes from turning negative
        // where char is signed.
        for (const char* byte = sdlEvent.text.text; *byte; ++byte) {
            InputEvent character;
            character.type = InputEvent::Char;
            character.character = static_cast<unsigned char>(*byte);
            events.push_back(character);
        }
        return;
    case SDL_MOUSEMOTION:
        PushMouse(events, InputEvent::MouseMove, sdlEvent.motion.x, sdlEvent.motion.y);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Left, middle and right have the same numbers in SDL; other buttons have no message.
        if (sdlEvent.button.button < SDL_BUTTON_LEFT || sdlEvent.button.button > SDL_BUTTON_RIGHT)
            return;
        PushMouse(events, sdlEvent.type == SDL_MOUSEBUTTONDOWN ? InputEvent::ButtonDown : InputEvent::ButtonUp,
                  sdlEvent.button.x, sdlEvent.button.y, sdlEvent.button.button);
        return;
    case SDL_MOUSEWHEEL: {
        int notches = sdlEvent.wheel.y;
        // A flipped wheel reports its amounts with the opposite sign; negating them gives both
        // kinds the same meaning.
        if (sdlEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        // Turning the wheel purely sideways leaves y at 0 and adds no event.
        if (notches == 0)
            return;
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        event.type = InputEvent::Wheel;
        event.point = CPoint(x, y);
        // Two notches away from the user give 240, one towards the user gives -120.
        event.wheelDelta = notches * 120;
        break;
    }
    default:
        return;
    }
    events.push_back(event);
}
