// What SDL's events say as input to the window system: keys as virtual keys, typed text as
// one Char a byte, the three mouse buttons, the wheel in notches, the window's close and its
// loss of the focus. Apart from the backend because none of it needs the window or the
// display: the backend keeps the events that do (exposes, X events).
#pragma once

#include "platform/backend/Backend.h"

#include <SDL.h>

#include <deque>

// Appends the input that event gives to events; an event that is no input adds nothing.
void TranslateInput(const SDL_Event& event, std::deque<InputEvent>& events);
