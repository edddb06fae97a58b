/*
 * Keeps the cursor that the program has set and brings the backend into line with it. Loading and
 * setting a cursor change only handles and the window state; UpdateCursor works out what should be
 * seen, compares it with g_shown and sends the differences. ShowCursor runs that update itself
 * once the window system has started, while a cursor given to SetCursor waits for the next one.
 * ResetCursor clears g_shown, so the update after it takes nothing as already sent.
 */
#include "platform/window/Cursor.h"

#include "platform/core/Resources.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowState.h"

#include <map>
#include <memory>

struct HCURSOR__ {
    CursorImage image;
    bool arrow = false;  // the backend's own arrow
};

namespace {
// clang-format off
const char* const kWaitRows[] = {
    "################",
    "#oooooooooooooo#",
    "################",
    ".#oooooooooooo#.",
    ".#oooooooooooo#.",
    ".#oo########oo#.",
    "..#oo######oo#..",
    "...#oo####oo#...",
    "....#oo##oo#....",
    ".....#oooo#.....",
    "......#oo#......",
    "......#oo#......",
    ".....#oooo#.....",
    "....#oooooo#....",
    "...#ooo##ooo#...",
    "..#oo######oo#..",
    ".#o##########o#.",
    ".#############..",
    "################",
    "#oooooooooooooo#",
    "################",
};
// clang-format on

CursorImage ImageOf(int width, int height, int hotX, int hotY, const char* const* rows)
{
    CursorImage image;
    image.width = width;
    image.height = height;
    image.hotX = hotX;
    image.hotY = hotY;
    // Every pixel starts fully transparent, and cells other than '#' and 'o' stay so, as does the
    // rest of a row that ends early.
    image.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width && rows[y][x]; ++x) {
            const char cell = rows[y][x];
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (cell == '#')
                image.argb[at] = 0xFF000000;
            else if (cell == 'o')
                image.argb[at] = 0xFFFFFFFF;
        }
    return image;
}

HCURSOR__* Arrow()
{
    // One static object gives the same handle on every call, which the pointer comparison in
    // UpdateCursor relies on.
    static HCURSOR__ arrow{CursorImage{}, true};
    return &arrow;
}

HCURSOR__* Wait()
{
    // The size must match kWaitRows, 21 rows of 16 cells; the hot spot (8, 10) lies in the
    // hourglass's neck.
    static HCURSOR__ wait{ImageOf(16, 21, 8, 10, kWaitRows), false};
    return &wait;
}

// What the backend shows now, so that only changes reach it.
struct Shown {
    const HCURSOR__* cursor = nullptr;
    bool visible = true;
    bool known = false;
};
Shown g_shown;
}

HCURSOR LoadCursorResource(UINT id)
{
    // The map owns the cursors through pointers, so handles already given out stay valid as it
    // grows.
    static std::map<UINT, std::unique_ptr<HCURSOR__>> loaded;
    auto found = loaded.find(id);
    if (found != loaded.end())
        return found->second.get();
    const CursorResource* resource = FindCursorResource(id);
    if (!resource)
        return nullptr;
    auto cursor = std::make_unique<HCURSOR__>();
    cursor->image = ImageOf(resource->width, resource->height, resource->hotX, resource->hotY, resource->rows);
    return loaded.emplace(id, std::move(cursor)).first->second.get();
}

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (!IS_INTRESOURCE(lpCursorName))
        return nullptr;
    const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpCursorName));
    if (hInstance)
        return LoadCursorResource(id);
    return lpCursorName == IDC_WAIT ? Wait() : Arrow();
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    WindowState& state = TheWindowState();
    const HCURSOR old = state.cursor;
    state.cursor = hCursor;
    return old;
}

HCURSOR GetCursor() { return TheWindowState().cursor; }

int ShowCursor(BOOL bShow)
{
    WindowState& state = TheWindowState();
    // Calls nest: from 0, two hides give -2, and only the second show makes the cursor visible
    // again.
    state.showCursorCount += bShow ? 1 : -1;
    if (state.started)
        WindowSystem::UpdateCursor();
    return state.showCursorCount;
}

namespace WindowSystem {
void ResetCursor()
{
    TheWindowState().cursor = Arrow();
    g_shown = Shown{};
}

void UpdateCursor()
{
    const WindowState& state = TheWindowState();
    // The wait cursor leaves state.cursor alone, so the one last set returns when the depth is
    // back at 0.
    const HCURSOR__* cursor = WaitCursorDepth() > 0 ? Wait() : state.cursor;
    const bool visible = state.showCursorCount >= 0 && cursor;
    Backend& backend = TheBackend();
    if (!g_shown.known || visible != g_shown.visible)
        backend.ShowCursor(visible);
    if (cursor && (!g_shown.known || cursor != g_shown.cursor))
        backend.SetCursor(cursor->arrow ? nullptr : &cursor->image);
    g_shown.known = true;
    g_shown.visible = visible;
    // A null cursor only hides: the backend still holds the previous image, so setting that cursor
    // again needs no new SetCursor.
    if (cursor)
        g_shown.cursor = cursor;
}
}
