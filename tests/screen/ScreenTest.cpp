/*
 * Checks the SDL backend against a real X server, from both sides. Pictures and cursors go in
 * through the backend and are read back from the server; keys, buttons and messages go in through
 * the server and are read back as InputEvents. Since both directions take time, tests poll for a
 * result with a limit instead of looking once. ScreenInput turns the events into one string, so
 * that a single comparison covers their kind, values and order, and a failure shows what came
 * instead.
 */
#include "tests/screen/RealScreen.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, ...) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace {

// One event as text, as the expected strings below spell it. Mouse events carry their point, as in
// "wheel 120 300,200"; key events carry just the key or character code.
std::string Describe(const InputEvent& event)
{
    std::string at(" ");
    at.append(std::to_string(event.point.x)).append(",").append(std::to_string(event.point.y));
    switch (event.type) {
    case InputEvent::KeyDown:
        return "down " + std::to_string(event.key);
    case InputEvent::KeyUp:
        return "up " + std::to_string(event.key);
    case InputEvent::Char:
        return "char " + std::to_string(event.character);
    case InputEvent::ButtonDown:
        return "press " + std::to_string(event.button) + at;
    case InputEvent::ButtonUp:
        return "release " + std::to_string(event.button) + at;
    case InputEvent::Wheel:
        return "wheel " + std::to_string(event.wheelDelta) + at;
    case InputEvent::Close:
        return "close";
    default:
        return "other";
    }
}

// Filter for Receive that leaves out mouse events, closes and whatever else the backend reports.
bool IsKey(const InputEvent& e)
{
    return e.type == InputEvent::KeyDown || e.type == InputEvent::KeyUp || e.type == InputEvent::Char;
}

class ScreenInput : public RealScreen {
protected:
    // Presses the keys in order and releases them in reverse.
    void Press(const std::vector<KeySym>& held)
    {
        Display* x = m_display->Connection();
        for (KeySym sym : held)
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), True, CurrentTime);
        for (auto sym = held.rbegin(); sym != held.rend(); ++sym)
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, *sym), False, CurrentTime);
        // Xlib buffers requests; this sends them and waits until the server has processed them.
        XSync(x, False);
    }

    // The events that pass the filter, joined by "|", until `last` has arrived.
    std::string Receive(const std::function<bool(const InputEvent&)>& wanted, const std::string& last)
    {
        std::string seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // On a timeout the text gathered so far is returned, so the caller's comparison fails and
        // shows how far it got. The limit is checked between events, and NextEvent has its own 20
        // seconds, so the whole wait can be longer than 20.
        while (std::chrono::steady_clock::now() < deadline) {
            InputEvent event;
            if (!NextEvent(event) || !wanted(event))
                continue;
            if (!seen.empty())
                seen += "|";
            seen += Describe(event);
            // Stops at the first match and leaves later events in the queue, where the next
            // Receive finds them. So `last` must be a text that does not come earlier in the
            // expected sequence.
            if (Describe(event) == last)
                break;
        }
        return seen;
    }
};

TEST_P(RealScreen, ShowsThePictureExactlyWhereItWasDrawn)
{
    EXPECT_EQ(m_backend->ScreenWidth(), kScreenWidth);
    EXPECT_EQ(m_backend->ScreenHeight(), kScreenHeight);

    Surface picture(kScreenWidth, kScreenHeight);
    DrawPattern(picture, CRect(0, 0, kScreenWidth, kScreenHeight), 0);
    m_backend->Present(picture, {CRect(0, 0, kScreenWidth, kScreenHeight)});
    EXPECT_TRUE(PumpUntil([&] { return Shows(picture); })) << FirstDifference(m_display->ReadScreen(), picture);

    // Only the changed rectangle is sent; odd sizes and offsets test the row stride.
    const CRect changed(101, 53, 358, 204);
    // The new seed changes the blue of each pixel in the rectangle, here 257 by 151, while the
    // rest of `picture` stays as presented before. A rectangle that was not sent, or was sent to
    // the wrong place, therefore shows up as a difference.
    DrawPattern(picture, changed, 0x55);
    m_backend->Present(picture, {changed});
    EXPECT_TRUE(PumpUntil([&] { return Shows(picture); })) << FirstDifference(m_display->ReadScreen(), picture);
}

TEST_P(RealScreen, DrawsAgainWhereAnotherWindowHasGone)
{
    Surface picture(kScreenWidth, kScreenHeight);
    DrawPattern(picture, CRect(0, 0, kScreenWidth, kScreenHeight), 0);
    m_backend->Present(picture, {CRect(0, 0, kScreenWidth, kScreenHeight)});
    ASSERT_TRUE(PumpUntil([&] { return Shows(picture); }));

    // Override-redirect keeps the window manager from stacking it below the full-screen window.
    Display* x = m_display->Connection();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0xFFFFFF;
    const Window cover = XCreateWindow(x, DefaultRootWindow(x), 200, 100, 300, 200, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(x, cover);
    XSync(x, False);
    // Wait until the cover is really on the screen, or the last check could pass before anything
    // was hidden. The point (350, 150) lies inside the cover, which spans x 200 to 499 and y 100
    // to 299; the pattern there is 0x5E9601, not white.
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<std::uint32_t> screen = m_display->ReadScreen();
        return !screen.empty() && screen[150 * kScreenWidth + 350] == 0xFFFFFF;
    }));
    XDestroyWindow(x, cover);
    XSync(x, False);
    // There is no new Present: the backend has to restore the area from the picture it was given
    // before, while PumpUntil lets it handle the exposure.
    EXPECT_TRUE(PumpUntil([&] { return Shows(picture); })) << FirstDifference(m_display->ReadScreen(), picture);
}

// Another program makes the window smaller and whole again: SDL makes the window's surface
// anew each time, and all of it is filled again from what was presented.
TEST_P(RealScreen, DrawsItAllAgainAfterTheWindowWasResized)
{
    if (GetParam())
        GTEST_SKIP() << "a window manager keeps a full-screen window the size of the screen";
    const CRect whole(0, 0, kScreenWidth, kScreenHeight);
    Surface picture(kScreenWidth, kScreenHeight);
    DrawPattern(picture, whole, 0);
    m_backend->Present(picture, {whole});
    ASSERT_TRUE(PumpUntil([&] { return Shows(picture); }));
    // FocusWindow gives the window to resize below, so it must be known to the server as focused
    // first.
    WaitForKeyboardFocus();

    Display* x = m_display->Connection();
    const Window window = m_display->FocusWindow();
    XResizeWindow(x, window, kScreenWidth / 2, kScreenHeight / 2);
    XSync(x, False);
    // The last pixel of the screen, index 786431, lies outside the halved window. Once it differs
    // from the picture, the smaller size has taken effect, so growing back is a second, separate
    // resize.
    const size_t corner = static_cast<size_t>(kScreenWidth) * kScreenHeight - 1;
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<std::uint32_t> screen = m_display->ReadScreen();
        return !screen.empty() && screen[corner] != picture.Pixel(kScreenWidth - 1, kScreenHeight - 1);
    }));
    XResizeWindow(x, window, kScreenWidth, kScreenHeight);
    XSync(x, False);
    EXPECT_TRUE(PumpUntil([&] { return Shows(picture); })) << FirstDifference(m_display->ReadScreen(), picture);
}

// The cursor the X server shows now: "width x height hot x,y" and its ARGB pixels.
struct ShownCursor {
    std::string shape;
    std::vector<std::uint32_t> argb;
    bool operator==(const ShownCursor&) const = default;
};

ShownCursor CurrentCursor(Display* x)
{
    ShownCursor shown;
    XFixesCursorImage* image = XFixesGetCursorImage(x);
    // The empty result differs from any cursor with a shape, so a poll for a given cursor simply
    // tries again.
    if (!image)
        return shown;
    shown.shape = std::to_string(image->width) + "x" + std::to_string(image->height) + " hot " +
                  std::to_string(image->xhot) + "," + std::to_string(image->yhot);
    // XFixes stores each pixel in an unsigned long, which may be 64 bits wide; the ARGB value is
    // in the low 32. Copying the array as raw 32-bit words would go wrong there.
    for (int i = 0; i < image->width * image->height; ++i)
        shown.argb.push_back(static_cast<std::uint32_t>(image->pixels[i]));
    XFree(image);
    return shown;
}

// Looks at the alpha byte alone, so a cursor counts as hidden whatever its size or colours. With
// no pixels at all the answer is true as well.
bool Invisible(const ShownCursor& cursor)
{
    return std::all_of(cursor.argb.begin(), cursor.argb.end(), [](std::uint32_t p) { return (p >> 24) == 0; });
}

TEST_P(RealScreen, ShowsOurCursorsAndHidesThem)
{
    // A monochrome cursor like those of the program's resources: black outline, white
    // inside, transparent around.
    CursorImage arrow;
    arrow.width = 16;
    arrow.height = 16;
    // Two different numbers, so that swapped hot spot coordinates would be noticed.
    arrow.hotX = 5;
    arrow.hotY = 9;
    // Rows from the top, 256 pixels in all. The shape is the triangle on and below the diagonal:
    // (3, 1) is transparent, (3, 3) is black as part of the edge, and (1, 3) is white.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            arrow.argb.push_back(x > y ? 0 : (x == 0 || x == y || y == 15) ? 0xFF000000 : 0xFFFFFFFF);
    const ShownCursor expected{"16x16 hot 5,9", arrow.argb};

    Display* x = m_display->Connection();
    m_backend->SetCursor(&arrow);
    EXPECT_TRUE(PumpUntil([&] { return CurrentCursor(x) == expected; })) << CurrentCursor(x).shape;

    m_backend->ShowCursor(false);
    EXPECT_TRUE(PumpUntil([&] { return Invisible(CurrentCursor(x)); }));
    m_backend->ShowCursor(true);
    EXPECT_TRUE(PumpUntil([&] { return CurrentCursor(x) == expected; }));

    m_backend->SetCursor(nullptr);
    // Null must bring some visible cursor that is not the arrow. Asking for both keeps a hidden
    // cursor, or one that could not be read, from passing.
    EXPECT_TRUE(PumpUntil([&] { return CurrentCursor(x) != expected && !Invisible(CurrentCursor(x)); }));
    // Back from the arrow to the cursor made before.
    m_backend->SetCursor(&arrow);
    EXPECT_TRUE(PumpUntil([&] { return CurrentCursor(x) == expected; }));
}

struct KeyCase {
    std::vector<KeySym> held;  // pressed in order, released in reverse
    // What Receive must return, in the form of Describe, with "|" between events.
    std::string events;
};

TEST_P(ScreenInput, KeysArriveAsVirtualKeysAndTypedText)
{
    WaitForKeyboardFocus();
    // Letters are reported by the code of their capital: A gives key 65 whether or not Shift is
    // held, while the character is 97 for a and would be 65 with Shift. Keys such as F1, Return
    // and BackSpace bring no character event.
    const KeyCase cases[] = {
        {{XK_a}, "down 65|char 97|up 65"},
        {{XK_Shift_L, XK_z}, "down 16|down 90|char 90|up 90|up 16"},
        {{XK_7}, "down 55|char 55|up 55"},
        {{XK_space}, "down 32|char 32|up 32"},
        {{XK_F1}, "down 112|up 112"},
        {{XK_F12}, "down 123|up 123"},
        {{XK_Left}, "down 37|up 37"},
        {{XK_Up}, "down 38|up 38"},
        {{XK_Right}, "down 39|up 39"},
        {{XK_Down}, "down 40|up 40"},
        {{XK_BackSpace}, "down 8|up 8"},
        {{XK_Return}, "down 13|up 13"},
        {{XK_Escape}, "down 27|up 27"},
        {{XK_Delete}, "down 46|up 46"},
        {{XK_Home}, "down 36|up 36"},
        {{XK_End}, "down 35|up 35"},
        {{XK_Prior}, "down 33|up 33"},
        {{XK_Next}, "down 34|up 34"},
        {{XK_Control_L, XK_Alt_L}, "down 17|down 18|up 18|up 17"},
    };
    for (const KeyCase& keys : cases) {
        SCOPED_TRACE(keys.events);
        Press(keys.held);
        // The part after the last "|" tells Receive when to stop: "down 65|char 97|up 65" gives
        // "up 65". An unexpected event before it lands in the string, and one after it turns up in
        // the next case, so either makes a comparison fail.
        EXPECT_EQ(Receive(IsKey, keys.events.substr(keys.events.rfind('|') + 1)), keys.events);
    }
}

TEST_P(ScreenInput, AltF4ClosesThroughTheWindowManagerElseArrivesAsKeys)
{
    WaitForKeyboardFocus();
    Press({XK_Alt_L, XK_F4});
    const auto keyOrClose = [](const InputEvent& e) { return IsKey(e) || e.type == InputEvent::Close; };
    if (GetParam()) {
        // The window manager takes F4; its close and the release of Alt come in either order.
        const std::string seen = Receive(keyOrClose, "close");
        // The string may be "down 18|close" or have "up 18" before the close. Key 115 is F4 and
        // must not reach the program.
        EXPECT_TRUE(seen.ends_with("close")) << seen;
        EXPECT_EQ(seen.find("115"), std::string::npos) << seen;
    } else {
        EXPECT_EQ(Receive(keyOrClose, "up 18"), "down 18|down 115|up 115|up 18");
    }
    // A key after it shows that nothing more of Alt+F4 (a second close) was on its way.
    Press({XK_q});
    // The release of Alt may still be in the queue after the close, so key 18 is passed over. A
    // second close is let through and would stand in front of "down 81".
    const auto closeOrNotAlt = [](const InputEvent& e) {
        return e.type == InputEvent::Close || (IsKey(e) && e.key != 18);
    };
    EXPECT_EQ(Receive(closeOrNotAlt, "up 81"), "down 81|char 113|up 81");
}

TEST_P(ScreenInput, KeysHeldWhenAnotherWindowTakesTheFocusAreReleased)
{
    WaitForKeyboardFocus();
    Display* x = m_display->Connection();
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Control_L), True, CurrentTime);
    XSync(x, False);
    // The press must have reached the program before the focus moves, otherwise there would be no
    // held key to release.
    EXPECT_EQ(Receive(IsKey, "down 17"), "down 17");

    // Ctrl still held, as after a desktop switch with Ctrl+Alt+arrow: the program must not
    // think it is down when the focus comes back, or a drag would copy instead of move.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window other = XCreateWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(x, other);
    XSync(x, False);
    XWindowAttributes state{};
    // X refuses the focus to a window that is not viewable, so mapping has to be finished first.
    // This wait also drops events, which is harmless just because the focus has not moved yet;
    // pumping after XSetInputFocus could swallow the "up 17" awaited below.
    ASSERT_TRUE(PumpUntil([&] { return XGetWindowAttributes(x, other, &state) && state.map_state == IsViewable; }));
    XSetInputFocus(x, other, RevertToParent, CurrentTime);
    XSync(x, False);
    // Repeats of the held key may come first.
    const std::string seen = Receive(IsKey, "up 17");
    EXPECT_TRUE(seen.ends_with("up 17")) << seen;
    // Let go of the key on the server as well, so that it does not stay pressed there.
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Control_L), False, CurrentTime);
    XDestroyWindow(x, other);
    XSync(x, False);
}

// A close from the window manager is seen waiting by long work that looks between its steps,
// and is left for the loop, which then takes it as ever.
TEST_P(ScreenInput, AWaitingCloseIsSeenAndLeftForTheLoop)
{
    WaitForKeyboardFocus();
    EXPECT_FALSE(m_backend->ClosePending());
    Display* x = m_display->Connection();
    // The message by which a window manager asks a window to close: type WM_PROTOCOLS, with
    // WM_DELETE_WINDOW as its first value. Sending it by hand makes the test work without a window
    // manager too.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = m_display->FocusWindow();
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, close.xclient.window, False, NoEventMask, &close);
    XSync(x, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls ClosePending by itself. PumpUntil would take the close out of the queue and drop it,
    // and nothing would be left for the Receive at the end.
    while (!m_backend->ClosePending() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(m_backend->ClosePending());
    EXPECT_EQ(Receive([](const InputEvent& e) { return e.type == InputEvent::Close; }, "close"), "close");
}

TEST_P(ScreenInput, MouseButtonsAndWheelArriveAtTheirScreenPoint)
{
    WaitForKeyboardFocus();
    Display* x = m_display->Connection();
    XTestFakeMotionEvent(x, 0, 300, 200, CurrentTime);
    // X reports the wheel as buttons, 4 for up and 5 for down. Their press and release together
    // must give one Wheel event of 120 or -120, whereas buttons 1 to 3 keep their X numbers and
    // give a press and a release each.
    for (unsigned button : {1u, 3u, 2u, 4u, 5u}) {
        XTestFakeButtonEvent(x, button, True, CurrentTime);
        XTestFakeButtonEvent(x, button, False, CurrentTime);
    }
    XSync(x, False);
    const std::string seen = Receive(
        [](const InputEvent& e) {
            return e.type == InputEvent::ButtonDown || e.type == InputEvent::ButtonUp || e.type == InputEvent::Wheel;
        },
        "wheel -120 300,200");
    EXPECT_EQ(seen, "press 1 300,200|release 1 300,200|press 3 300,200|release 3 300,200|"
                    "press 2 300,200|release 2 300,200|wheel 120 300,200|wheel -120 300,200");
}

// GoogleTest instantiates a suite by its name, so this also runs the RealScreen tests of
// TitleTest.cpp when they are linked into the same program. They have no instantiation of their
// own.
INSTANTIATE_TEST_SUITE_P(, RealScreen, testing::Values(false, true), WindowManagerName);
// A derived fixture is a suite of its own, so ScreenInput needs this line beside the one for
// RealScreen.
INSTANTIATE_TEST_SUITE_P(, ScreenInput, testing::Values(false, true), WindowManagerName);

}
