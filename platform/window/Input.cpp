// Input from the backend becomes messages: keys to the focus window, the mouse to the capture
// window or the window under the pointer, the wheel to the window under the pointer.
#include "platform/window/Input.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowState.h"
#include "platform/window/WindowSystem.h"

#include <cstddef>
#include <cstdlib>

namespace {
constexpr UINT kDoubleClickTime = 500;
// In the units of the backend's Now(): a key press later than this after the last one is not taken
// for an auto-repeat.
constexpr std::uint64_t kLongestRepeatGap = 1000;

bool IsDown(const KeyState& keys, UINT vk) { return (keys[vk & 0xFF] & 0x80) != 0; }

// Bit 0x80 means held, bit 0x01 is the toggle. The toggle flips only when the key goes from up to
// down, so repeats leave it alone: 00 becomes 81 on a press, stays 81 on a repeat, 01 on release,
// and 80 on the next press.
void SetKey(KeyState& keys, UINT vk, bool down)
{
    BYTE& key = keys[vk & 0xFF];
    if (down && !(key & 0x80))
        key ^= 0x01;
    key = static_cast<BYTE>(down ? (key | 0x80) : (key & ~0x80));
}

UINT MouseFlags(const KeyState& keys)
{
    UINT flags = 0;
    if (IsDown(keys, VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (IsDown(keys, VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (IsDown(keys, VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (IsDown(keys, VK_SHIFT))
        flags |= MK_SHIFT;
    if (IsDown(keys, VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

// Each input message carries a copy of the key state at the time it was translated. DispatchQueued
// puts that copy in place, so a handler sees the keys as they were for its message even if more
// input has been translated since.
void PostInput(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowState& state = TheWindowState();
    QueuedMessage queued;
    queued.msg = MSG{HandleOf(target), message, wParam, lParam, GetTickCount(), state.cursorPos};
    queued.input = true;
    queued.keys = state.physicalKeys;
    state.queue.push_back(queued);
}

// Without a focus window keys go to the main window; null when there is neither.
CWnd* KeyTarget()
{
    WindowState& state = TheWindowState();
    return state.focus ? state.focus : MainWindow();
}

// The auto-repeats of a held key that wait behind the one being translated, taken out of the
// input: a handler slower than the repeat rate then sees one message for all of them, and the
// stepping ends soon after the key is let go. The text they type stays in its place.
DWORD TakeWaitingRepeats(UINT vk)
{
    WindowState& state = TheWindowState();
    // Starts at 1 for the key press being translated. With KeyDown, Char, KeyDown, Char, KeyUp
    // waiting, both KeyDowns are removed, both Chars stay and the result is 3.
    DWORD count = 1;
    size_t next = 0;
    // The count goes into the low 16 bits of the message's lParam and must not spill into the
    // flags above.
    while (count < 0xFFFF) {
        InputEvent event;
        if (next == state.pendingInput.size()) {
            if (!TheBackend().NextEvent(event, 0))
                break;
            // An event fetched only to be looked at is kept here. TranslateOneInput empties this
            // list before it asks the backend again, so nothing is lost or reordered.
            state.pendingInput.push_back(event);
        }
        const InputEvent& waiting = state.pendingInput[next];
        if (waiting.type == InputEvent::Char) {
            ++next;
        } else if (waiting.type == InputEvent::KeyDown && (waiting.key & 0xFF) == vk) {
            state.pendingInput.erase(state.pendingInput.begin() + static_cast<std::ptrdiff_t>(next));
            ++count;
        } else {
            // A release, another key or a mouse event ends the search, since repeats behind it
            // belong to a later moment.
            break;
        }
    }
    return count;
}

void TranslateKey(const InputEvent& event)
{
    WindowState& state = TheWindowState();
    const UINT vk = event.key & 0xFF;
    const bool down = event.type == InputEvent::KeyDown;
    // Must be read before SetKey, which overwrites the old state.
    const bool wasDown = IsDown(state.physicalKeys, vk);
    SetKey(state.physicalKeys, vk, down);
    const bool alt = IsDown(state.physicalKeys, VK_MENU);
    CWnd* target = KeyTarget();
    // The key state is already updated by now, so it stays right even when no window takes the
    // message.
    if (!target)
        return;
    // The low word is the repeat count.
    DWORD flags = down && wasDown ? TakeWaitingRepeats(vk) : 1;
    if (alt)
        flags |= static_cast<DWORD>(KF_ALTDOWN) << 16;
    // This bit tells the key's previous state, so a normal release carries it too, together with
    // KF_UP.
    if (wasDown)
        flags |= static_cast<DWORD>(KF_REPEAT) << 16;
    if (!down)
        flags |= static_cast<DWORD>(KF_UP) << 16;
    // Keys with Alt, and F10, are the system's keys.
    const bool system = alt || vk == VK_MENU || vk == VK_F10;
    // On the release of Alt itself, alt is already false; the test for VK_MENU still makes it a
    // system message.
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    PostInput(target, message, vk, static_cast<LPARAM>(flags));
}

// A capturing window gets the mouse wherever the pointer is. The result is null when nothing
// captures and no window lies under the point.
CWnd* MouseTarget(CPoint point)
{
    WindowState& state = TheWindowState();
    return state.capture ? state.capture : CWnd::WindowFromPoint(point);
}

bool InClientArea(const CWnd* wnd, CPoint point) { return wnd->ClientRectOnScreen().PtInRect(point); }

void SendSetCursor(CWnd* target, CPoint point, UINT message)
{
    // While a window has the capture, it is not asked for a cursor.
    if (TheWindowState().capture)
        return;
    const UINT hitTest = InClientArea(target, point) ? HTCLIENT : HTBORDER;
    // NOLINTNEXTLINE(bugprone-narrowing-conversions): a hit-test code and a message number, both 16-bit
    target->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(HandleOf(target)), MAKELPARAM(hitTest, message));
}

// With the capture the pointer may be left of or above the client area, which gives negative
// coordinates in the two halves of the result.
LPARAM ClientPoint(const CWnd* target, CPoint point)
{
    POINT local = point;
    target->ScreenToClient(&local);
    return MAKELPARAM(local.x, local.y);
}

UINT ButtonKey(int button)
{
    return button == InputEvent::Left ? VK_LBUTTON : button == InputEvent::Right ? VK_RBUTTON : VK_MBUTTON;
}

UINT ButtonMessage(int button, bool down)
{
    const UINT first = button == InputEvent::Left    ? WM_LBUTTONDOWN
                       : button == InputEvent::Right ? WM_RBUTTONDOWN
                                                     : WM_MBUTTONDOWN;
    return down ? first : first + 1;
}

// The doubled distance is compared with the full size, so at a size of 4 an offset of 2 still
// counts and 3 does not. The window is compared by handle, so the one clicked before need not
// exist any more.
bool IsDoubleClick(const ClickMemory& last, int button, const CWnd* target, CPoint point, std::uint64_t now)
{
    // Within a rectangle of the double-click size centred on the first click.
    const bool near = std::abs(point.x - last.point.x) * 2 <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                      std::abs(point.y - last.point.y) * 2 <= GetSystemMetrics(SM_CYDOUBLECLK);
    return last.valid && last.button == button && last.window == HandleOf(target) &&
           now - last.time <= kDoubleClickTime && near;
}

void TranslateMouse(const InputEvent& event)
{
    WindowState& state = TheWindowState();
    // Set before any message is sent or posted, since PostInput copies it into the message and
    // handlers can ask for it.
    state.cursorPos = event.point;
    if (event.type == InputEvent::ButtonDown || event.type == InputEvent::ButtonUp)
        SetKey(state.physicalKeys, ButtonKey(event.button), event.type == InputEvent::ButtonDown);
    CWnd* target = MouseTarget(event.point);
    if (!target)
        return;
    // Taken after SetKey, so a press includes its own button and a release does not.
    const UINT flags = MouseFlags(state.physicalKeys);

    if (event.type == InputEvent::Wheel) {
        // The wheel goes to the window under the pointer even during a capture, and its message
        // carries screen coordinates, unlike the other mouse messages here.
        CWnd* under = CWnd::WindowFromPoint(event.point);
        if (under)
            PostInput(under, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(flags), event.wheelDelta),
                      MAKELPARAM(event.point.x, event.point.y));
        return;
    }
    if (event.type == InputEvent::MouseMove) {
        SendSetCursor(target, event.point, WM_MOUSEMOVE);
        // A window's border still gets WM_SETCURSOR above, but no move message unless the window
        // has the capture.
        if (state.capture || InClientArea(target, event.point))
            PostInput(target, WM_MOUSEMOVE, flags, ClientPoint(target, event.point));
        return;
    }
    const bool down = event.type == InputEvent::ButtonDown;
    UINT message = ButtonMessage(event.button, down);
    if (down) {
        const std::uint64_t now = TheBackend().Now();
        // The handlers called below may destroy the window. The handle is kept to check for that
        // without touching target.
        const HWND handle = target->m_hWnd;
        if (!state.capture) {
            const UINT hitTest = InClientArea(target, event.point) ? HTCLIENT : HTBORDER;
            const WPARAM topLevel = reinterpret_cast<WPARAM>(HandleOf(target->GetTopLevelParent()));
            // NOLINTNEXTLINE(bugprone-narrowing-conversions): a hit-test code and a message number, both 16-bit
            const LRESULT activate = target->SendMessage(WM_MOUSEACTIVATE, topLevel, MAKELPARAM(hitTest, message));
            if (!CWnd::FromHandle(handle))
                return;
            SendSetCursor(target, event.point, message);
            // The two "eat" answers drop the press, which then also does not count as the first
            // half of a double click.
            if (!CWnd::FromHandle(handle) || activate == MA_ACTIVATEANDEAT || activate == MA_NOACTIVATEANDEAT)
                return;
        }
        if (IsDoubleClick(state.lastClick, event.button, target, event.point, now)) {
            message += 2;  // the button's DBLCLK message
            // The pair is used up, so a third quick click is a plain press again: four quick
            // clicks give press, double click, press, double click.
            state.lastClick.valid = false;
        } else {
            state.lastClick = ClickMemory{true, event.button, handle, event.point, now};
        }
    }
    // The capture is read afresh, since a handler called above may have taken or released it.
    if (state.capture || InClientArea(target, event.point))
        PostInput(target, message, MouseFlags(state.physicalKeys), ClientPoint(target, event.point));
}
}

namespace {
// The key or button that an event presses or releases, 0 for other events.
UINT KeyOf(const InputEvent& event)
{
    switch (event.type) {
    case InputEvent::KeyDown:
    case InputEvent::KeyUp:
        return event.key & 0xFF;
    case InputEvent::ButtonDown:
    case InputEvent::ButtonUp:
        return ButtonKey(event.button);
    default:
        return 0;
    }
}

// What follows a key or button pressed into a popup (its release, the characters it types)
// does not reach the windows behind it after the popup has closed.
bool Swallow(const InputEvent& event)
{
    WindowState& state = TheWindowState();
    if (event.type == InputEvent::Char)
        return state.swallowCharacters;
    // Moves, the wheel and Close have no key and are never held back.
    const UINT key = KeyOf(event);
    if (!key)
        return false;
    const std::uint64_t now = TheBackend().Now();
    // A key repeats soon after its last press; much later it is a new press whose release
    // was lost.
    const bool held = state.swallowed[key] != 0 &&
                      (event.type != InputEvent::KeyDown || now - state.swallowedAt[key] <= kLongestRepeatGap);
    // Text follows its key at once; a held key repeats with its text.
    state.swallowCharacters = held && event.type == InputEvent::KeyDown;
    if (!held) {
        // Clears a mark left from a release that never came, so that this press and its own
        // release both get through.
        state.swallowed[key] = 0;
        return false;
    }
    if (event.type == InputEvent::KeyDown) {
        // Each repeat renews the time, so a key may be held for any length as long as no gap
        // between its repeats exceeds kLongestRepeatGap.
        state.swallowedAt[key] = now;
        return true;
    }
    state.swallowed[key] = 0;
    if (event.type == InputEvent::ButtonDown)
        return false;  // its release was lost: a new press of its own
    // TranslateKey and TranslateMouse never see this release, so the key is marked as up here.
    SetKey(state.physicalKeys, key, false);
    return true;
}
}

namespace {
// Text input gives no characters for these keys; a key press that no accelerator took types
// them, next in the queue.
void PostControlCharacter(const QueuedMessage& keyDown)
{
    const WPARAM key = keyDown.msg.wParam;
    // For these four keys the key code equals the character code (13, 8, 9 and 27), so wParam can
    // stay as it is.
    if (key != VK_RETURN && key != VK_BACK && key != VK_TAB && key != VK_ESCAPE)
        return;
    QueuedMessage character = keyDown;
    character.msg.message = WM_CHAR;
    // At the front, so the character is handled before input that was already waiting. The copy
    // keeps the target window and the key state of the press.
    TheWindowState().queue.push_front(character);
}
}

namespace WindowSystem {
bool TranslateOneInput()
{
    WindowState& state = TheWindowState();
    InputEvent event;
    if (!state.pendingInput.empty()) {
        event = state.pendingInput.front();
        state.pendingInput.pop_front();
    } else if (!TheBackend().NextEvent(event, 0)) {
        return false;
    }
    // Not input: it reaches the main window also while a popup takes the input.
    if (event.type == InputEvent::DisplayProfileChanged) {
        if (CWnd* main = MainWindow())
            main->PostMessage(WM_SYSCOLORCHANGE);
        return true;
    }
    if (state.modalInput) {
        // The key state follows the keyboard also while a popup takes the input.
        if (const UINT key = KeyOf(event)) {
            const bool down = event.type == InputEvent::KeyDown || event.type == InputEvent::ButtonDown;
            SetKey(state.physicalKeys, key, down);
            state.swallowed[key] = down;
            state.swallowedAt[key] = TheBackend().Now();
            state.swallowCharacters = event.type == InputEvent::KeyDown;
        }
        if (event.type != InputEvent::Char && event.type != InputEvent::KeyDown && event.type != InputEvent::KeyUp &&
            event.type != InputEvent::Close && event.type != InputEvent::None)
            state.cursorPos = event.point;
        if (state.modalInput(event))
            return true;
    }
    if (Swallow(event))
        return true;
    switch (event.type) {
    case InputEvent::KeyDown:
    case InputEvent::KeyUp:
        TranslateKey(event);
        break;
    case InputEvent::Char:
        if (CWnd* target = KeyTarget())
            PostInput(target, IsDown(state.physicalKeys, VK_MENU) ? WM_SYSCHAR : WM_CHAR, event.character & 0xFF, 1);
        break;
    case InputEvent::MouseMove:
    case InputEvent::ButtonDown:
    case InputEvent::ButtonUp:
    case InputEvent::Wheel:
        TranslateMouse(event);
        break;
    case InputEvent::Close:
        if (CWnd* main = MainWindow())
            main->PostMessage(WM_CLOSE);
        break;
    case InputEvent::FocusLost:
        // The release of a press may never come now: the capture goes, as the window that had
        // it is told.
        ReleaseCapture();
        break;
    case InputEvent::None:
    case InputEvent::DisplayProfileChanged:
        break;
    }
    return true;
}

void DispatchQueued(const QueuedMessage& queued)
{
    WindowState& state = TheWindowState();
    CWnd* target = CWnd::FromHandle(queued.msg.hwnd);
    // The window may have been destroyed while the message waited; the message is then dropped.
    if (!target)
        return;
    // Messages that are not input carry no key state and leave that of the last input message in
    // place.
    if (queued.input)
        state.keys = queued.keys;
    // PreTranslateMessage gets a pointer to this copy and may change it. What is delivered below
    // is the copy, while queued keeps the original.
    MSG msg = queued.msg;
    const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
    // Accelerators come before any window's PreTranslateMessage, and a key they take produces no
    // character.
    if (key && state.acceleratorHook && state.acceleratorHook(msg))
        return;
    // The innermost window first, up to its top-level window.
    for (CWnd* wnd = target; wnd; wnd = wnd->GetParent())
        if (wnd->PreTranslateMessage(&msg))
            return;
    // Queued before WindowProc runs, so the character is already waiting if the handler starts
    // taking messages itself.
    if (msg.message == WM_KEYDOWN)
        PostControlCharacter(queued);
    // Looked up again, because a PreTranslateMessage call may have destroyed the window.
    if (CWnd* wnd = CWnd::FromHandle(msg.hwnd))
        wnd->WindowProc(msg.message, msg.wParam, msg.lParam);
}

// Drops the references to a window without sending it WM_KILLFOCUS or WM_CAPTURECHANGED. Keys then
// fall back to the main window through KeyTarget.
void ForgetWindow(CWnd* wnd)
{
    WindowState& state = TheWindowState();
    if (state.focus == wnd)
        state.focus = nullptr;
    if (state.capture == wnd)
        state.capture = nullptr;
    if (state.lastClick.window == HandleOf(wnd))
        state.lastClick.valid = false;
}
}

SHORT GetKeyState(int nVirtKey)
{
    const BYTE key = TheWindowState().keys[static_cast<UINT>(nVirtKey) & 0xFF];
    // A held key sets the upper bits, so callers can test for a negative result; bit 0 is the
    // toggle. The state is that of the input message last dispatched, not of the keyboard at this
    // moment.
    return static_cast<SHORT>(((key & 0x80) ? 0xFF80 : 0) | (key & 0x01));
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    *lpPoint = TheWindowState().cursorPos;
    return TRUE;
}

UINT GetDoubleClickTime() { return kDoubleClickTime; }

CWnd* GetCapture() { return TheWindowState().capture; }

CWnd* GetFocus() { return TheWindowState().focus; }

BOOL ReleaseCapture()
{
    WindowState& state = TheWindowState();
    CWnd* old = state.capture;
    // Cleared before the message goes out, so the handler already finds no capture.
    state.capture = nullptr;
    if (old)
        old->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

CWnd* CWnd::GetCapture() { return ::GetCapture(); }

CWnd* CWnd::GetFocus() { return ::GetFocus(); }

CWnd* CWnd::SetCapture()
{
    WindowState& state = TheWindowState();
    CWnd* old = state.capture;
    // A CWnd without a window cannot capture, and a repeated call by the owner sends no message.
    if (!m_hWnd || old == this)
        return old;
    // The new owner is in place before the old one is told, and the message names it in lParam.
    state.capture = this;
    if (old)
        old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return old;
}

CWnd* CWnd::SetFocus()
{
    WindowState& state = TheWindowState();
    CWnd* old = state.focus;
    if (!m_hWnd || old == this)
        return old;
    // Set before WM_KILLFOCUS, so a handler that asks for the focus gets the new window. If it
    // moves the focus elsewhere, that choice stands and this window gets no WM_SETFOCUS from here.
    state.focus = this;
    if (old)
        old->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(m_hWnd));
    // The focus may have moved on during WM_KILLFOCUS.
    if (state.focus == this)
        SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old ? old->m_hWnd : nullptr));
    return old;
}
