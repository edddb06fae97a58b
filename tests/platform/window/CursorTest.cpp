/*
 * Checks when the pointer is visible, which image the screen shows, and the cursor resources
 * themselves. The window tests change the cursor through the Windows-style calls, pump messages
 * where the change has to settle, and then read the state from Screen(). The resource tests
 * compare the rows of characters cell by cell with shapes written out here.
 */
#include "tests/platform/window/Recorder.h"

#include "platform/core/Resources.h"
#include "platform/window/Cursor.h"
#include "platform/window/Screen.h"

#include <set>
#include <utility>

namespace {
using CursorTest = WindowTest;

TEST_F(CursorTest, HiddenWhileTheCounterIsBelowZero)
{
    PumpUntilIdle();
    EXPECT_TRUE(Screen().CursorVisible());
    // ShowCursor returns the new counter. It starts at 0 and the pointer shows from 0 upwards, so
    // two hides need two shows before it is back.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(Screen().CursorVisible());
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(Screen().CursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(Screen().CursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_TRUE(Screen().CursorVisible());
}

TEST_F(CursorTest, WaitCursorShowsWhileBegunAndNests)
{
    // This cursor is 32 wide and the wait cursor is not, so the width tells below which of the two
    // is on the screen.
    HCURSOR next = LoadCursorResource(135);
    ASSERT_NE(next, nullptr);
    SetCursor(next);
    PumpUntilIdle();
    ASSERT_NE(Screen().Cursor(), nullptr);
    EXPECT_EQ(Screen().Cursor()->hotX, 8);

    BeginWaitCursor();
    BeginWaitCursor();
    const CursorImage* wait = Screen().Cursor();
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(wait->width, 32);
    // The first end takes back one of two begins, so the wait cursor must stay; the second brings
    // back the cursor set before.
    EndWaitCursor();
    EXPECT_NE(Screen().Cursor()->width, 32);
    EndWaitCursor();
    EXPECT_EQ(Screen().Cursor()->width, 32);
    EndWaitCursor();  // one too many changes nothing
    EXPECT_EQ(WaitCursorDepth(), 0);
}

TEST_F(CursorTest, ClientAreasShowTheArrowUntilAHandlerSetsAnother)
{
    RecordingWnd top(m_log, "top");
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 100, 100)));
    // Another cursor is set first, so that the arrow seen after the mouse move is known to come
    // from the window under the point.
    SetCursor(LoadCursorResource(106));
    PumpUntilIdle();
    ASSERT_NE(Screen().Cursor(), nullptr);
    Screen().MouseMove(CPoint(50, 50));
    PumpUntilIdle();
    EXPECT_EQ(Screen().Cursor(), nullptr);  // the arrow
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

// Black cells of a cursor by row, as (first, last) column spans.
std::set<std::pair<int, int>> BlackCells(const CursorResource& cursor)
{
    std::set<std::pair<int, int>> cells;
    for (int y = 0; y < cursor.height; ++y)
        for (int x = 0; x < cursor.width; ++x) {
            // Rows may hold these three characters and no others; a stray one fails here instead
            // of passing as a cell that is not black.
            EXPECT_TRUE(cursor.rows[y][x] == '#' || cursor.rows[y][x] == '.' || cursor.rows[y][x] == 'o');
            if (cursor.rows[y][x] == '#')
                cells.insert({x, y});
        }
    return cells;
}

TEST_F(CursorTest, StepCursorsArePixelForPixelAndMirrored)
{
    // The line {10, 13, 14, 16, 18} stands for columns 13 to 14 and 16 to 18 of row 10. A second
    // span of 0 to -1 is empty because its loop never runs.
    const int spans[][5] = {
        // row, first span, second span (0, -1 when none)
        {8, 14, 16, 0, -1},   {9, 13, 17, 0, -1},   {10, 13, 14, 16, 18}, {11, 13, 14, 17, 19}, {12, 9, 14, 18, 20},
        {13, 8, 13, 19, 21},  {14, 8, 9, 20, 22},   {15, 8, 9, 20, 22},   {16, 8, 13, 19, 21},  {17, 9, 14, 18, 20},
        {18, 13, 14, 17, 19}, {19, 13, 14, 16, 18}, {20, 13, 17, 0, -1},  {21, 14, 16, 0, -1},
    };
    std::set<std::pair<int, int>> expected;
    for (const auto& row : spans) {
        for (int x = row[1]; x <= row[2]; ++x)
            expected.insert({x, row[0]});
        for (int x = row[3]; x <= row[4]; ++x)
            expected.insert({x, row[0]});
    }
    const CursorResource* next = FindCursorResource(135);
    const CursorResource* previous = FindCursorResource(136);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(BlackCells(*next), expected);
    std::set<std::pair<int, int>> mirrored;
    // The mirror axis is column 15, so x becomes 30 - x: column 14 goes to 16, and the hot spot at
    // 8 goes to 22 in the same row.
    for (const auto& [x, y] : expected)
        mirrored.insert({30 - x, y});
    EXPECT_EQ(BlackCells(*previous), mirrored);
    EXPECT_EQ(std::make_pair(next->hotX, next->hotY), std::make_pair(8, 14));
    EXPECT_EQ(std::make_pair(previous->hotX, previous->hotY), std::make_pair(22, 14));
    for (const int id : {135, 136})
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                EXPECT_NE(FindCursorResource(static_cast<UINT>(id))->rows[y][x], 'o');
}

TEST_F(CursorTest, DragCursorsHaveTheirHotSpots)
{
    const struct {
        UINT id;
        int hotX, hotY;
    } cases[] = {{106, 15, 15}, {146, 5, 9}, {153, 5, 9}};
    for (const auto& c : cases) {
        const CursorResource* cursor = FindCursorResource(c.id);
        ASSERT_NE(cursor, nullptr) << c.id;
        EXPECT_EQ(cursor->width, 32);
        EXPECT_EQ(cursor->height, 32);
        EXPECT_EQ(std::make_pair(cursor->hotX, cursor->hotY), std::make_pair(c.hotX, c.hotY));
        EXPECT_FALSE(BlackCells(*cursor).empty());
    }
    // An unknown number yields null from both the lookup and the loader.
    EXPECT_EQ(FindCursorResource(1), nullptr);
    EXPECT_EQ(LoadCursorResource(1), nullptr);
}
}
