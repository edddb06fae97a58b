/*
 * Drives the info screen of the running program with keys, clicks and folder loads, then checks
 * the outcome in the painted pixels and the frame window's fields. ShowsText draws a line of text
 * off screen and compares it with the view, while the row helpers look for ink or bare ground. The
 * page number is m_nInfoPage, and the strip is expected to frame the cell of the same index: 0 for
 * the title page, 1 for the help page. The FirstRun tests launch the program themselves, because
 * they check the launch.
 */
#include "tests/strip/StripTesting.h"

namespace {

// Arguments for CreateFontA. A positive height there is the height of the whole character cell, so
// Body gives boxes of 14 rows.
struct TextFont {
    const char* face;
    int height;
    int weight;
};
constexpr TextFont Title{"Verdana", 36, FW_NORMAL};
constexpr TextFont Body{"Arial", 14, FW_NORMAL};
constexpr TextFont Heading{"Arial", 16, FW_BOLD};

class InfoScreenTest : public StripTest {
protected:
    // Whether the view shows the text at (x, y) in that font and colour on its white box, with
    // the ground left of the box. Lines are 13 rows apart, so only the last line of a
    // paragraph keeps its box's lowest row.
    bool ShowsText(int x, int y, const char* text, TextFont font, COLORREF colour, int rows = 13)
    {
        HFONT handle = CreateFontA(font.height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                   OUT_DEVICE_PRECIS, CLIP_CHARACTER_PRECIS, PROOF_QUALITY,
                                   VARIABLE_PITCH | FF_SWISS, font.face);
        // Measuring needs a device context before the text's size is known, so a one-pixel surface
        // serves for that.
        Surface scratch(1, 1);
        CDC measure(&scratch, CPoint(0, 0), CRect(0, 0, 1, 1));
        measure.SelectObject(handle);
        const CSize size = measure.GetTextExtent(text);
        Surface expected(size.cx, size.cy);
        CDC dc(&expected, CPoint(0, 0), CRect(0, 0, size.cx, size.cy));
        dc.SelectObject(handle);
        dc.SetTextColor(colour);
        dc.TextOut(0, 0, text);
        DeleteObject(handle);

        int differing = 0;
        // With the default of 13 rows a 14-row line is compared without its lowest row, which the
        // next line's box covers. Of the tall title only the top rows count.
        for (int row = 0; row < std::min<int>(rows, size.cy); ++row)
            for (int column = 0; column < size.cx; ++column)
                differing += ViewPixel(x + column, y + row) != ColorFromPixel(expected.Pixel(column, row));
        // A text measured as empty would run no comparison and match anything, hence the width
        // test.
        return differing == 0 && ViewPixel(x - 1, y + 1) == LightBlue && size.cx > 0;
    }
    // Finds ink of about this colour anywhere in the first 500 columns; it does not tell which
    // text is there.
    bool RowHas(int y, COLORREF colour)
    {
        for (int x = 0; x < 500; ++x)
            if (Near(ViewPixel(x, y), colour, 30))
                return true;
        return false;
    }
    bool RowIsGround(int y)
    {
        for (int x = 0; x < 500; ++x)
            if (ViewPixel(x, y) != LightBlue)
                return false;
        return true;
    }
    void Press(CWnd* pane, UINT key)
    {
        // The key goes in at the screen, so the focus decides which pane receives it.
        pane->SetFocus();
        m_screen->Key(key);
        PumpUntilIdle();
    }
};

TEST_F(InfoScreenTest, HelpPageLinesStandAtTheirRowsInTheirFonts)
{
    // Set before opening, so that the screen comes up on the help page.
    m_frame->m_nInfoPage = 1;
    m_view->OpenInfoScreen();
    EXPECT_TRUE(RowIsGround(12));
    EXPECT_TRUE(ShowsText(5, 13, "Display pictures:", Heading, Black));
    EXPECT_TRUE(ShowsText(5, 31, "Select a folder in the view on the right side.", Body, Black));
    EXPECT_TRUE(ShowsText(5, 74, "Go to the previous picture by pressing \"Backspace\",", Body, Black));
    EXPECT_TRUE(ShowsText(5, 139, "View:", Heading, Black));
    EXPECT_TRUE(ShowsText(5, 213, "or by clicking \"Hide/View file tree\" in the toolbar.", Body, Black));
    EXPECT_TRUE(ShowsText(5, 260, "in the toolbar or by pressing \"ALT+F4\"", Body, Black, 14));
    // The empty line leaves its rows to the ground; nothing follows the last line.
    EXPECT_TRUE(RowIsGround(240));
    // The last line starts at row 260 and is 14 rows high, so it fills rows 260 to 273 and row 274
    // is the first below it.
    EXPECT_TRUE(RowIsGround(274));
    EXPECT_FALSE(RowIsGround(273));
    CRect rc;
    m_view->GetClientRect(&rc);
    // RowIsGround stops at column 499; these two pixels check that the ground reaches the right
    // edge.
    EXPECT_EQ(ViewPixel(rc.right - 1, 0), LightBlue);
    EXPECT_EQ(ViewPixel(rc.right - 1, 300), LightBlue);
}

TEST_F(InfoScreenTest, TitlePageShowsTitleMakerAndCredit)
{
    m_view->OpenInfoScreen();
    EXPECT_TRUE(m_frame->m_bInfoShown);
    EXPECT_TRUE(ShowsText(2, 10, "Tavilon 1.3", Title, RGB(128, 0, 0)));
    EXPECT_TRUE(ShowsText(5, 73, "uses Independent JPEG Group's JPEG software library release 6b", Body, Black, 14));
    EXPECT_TRUE(RowHas(200 + 9, Navy));
    EXPECT_TRUE(RowHas(220 + 9, Navy));
    EXPECT_TRUE(RowHas(240 + 7, Navy));
    // A 14-row line at 240 ends at row 253.
    EXPECT_TRUE(RowIsGround(254));
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
}

struct KeyCase {
    UINT key;
    bool inStrip;
};

class PageKeys : public InfoScreenTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PageKeys, EveryKeyTurnsToTheOtherPage)
{
    const KeyCase c = GetParam();
    m_view->OpenInfoScreen();
    // The cast gives both branches one type, as the two panes are of different classes.
    CWnd* pane = c.inStrip ? static_cast<CWnd*>(m_strip) : m_view;
    Press(pane, c.key);
    EXPECT_EQ(m_frame->m_nInfoPage, 1);
    EXPECT_EQ(FramedCells(), std::vector<int>{1});
    EXPECT_TRUE(ShowsText(5, 13, "Display pictures:", Heading, Black));
    // With two pages, forward and back lead to the same place: the first press goes from 0 to 1,
    // the second from 1 to 0.
    Press(pane, c.key);
    EXPECT_EQ(m_frame->m_nInfoPage, 0);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
    EXPECT_TRUE(ShowsText(2, 10, "Tavilon 1.3", Title, RGB(128, 0, 0)));
}

INSTANTIATE_TEST_SUITE_P(Keys, PageKeys,
                         ::testing::Values(KeyCase{VK_RIGHT, false}, KeyCase{VK_SPACE, false}, KeyCase{'Q', false},
                                           KeyCase{VK_LEFT, false}, KeyCase{VK_BACK, false}, KeyCase{VK_RIGHT, true},
                                           KeyCase{VK_DOWN, true}, KeyCase{'Q', true}));

TEST_F(InfoScreenTest, ClickOnTheOtherCellTurnsThePageAndOnTheFramedOneNothing)
{
    m_view->OpenInfoScreen();
    ClickStrip(CellLeft(1) + 10, 40);
    EXPECT_EQ(m_frame->m_nInfoPage, 1);
    EXPECT_EQ(FramedCells(), std::vector<int>{1});
    EXPECT_TRUE(ShowsText(5, 13, "Display pictures:", Heading, Black));

    // Painted over, the view shows that a second click draws nothing.
    m_view->ShowPicture("");
    ClickStrip(CellLeft(1) + 10, 40);
    // There are only two pages, so cell 2 has none to turn to.
    ClickStrip(CellLeft(2) + 10, 40);
    EXPECT_EQ(m_frame->m_nInfoPage, 1);
    EXPECT_EQ(FramedCells(), std::vector<int>{1});
    EXPECT_EQ(ViewPixel(5, 20), White);

    // A page turned by key is turned back by a click.
    Press(m_view, VK_RIGHT);
    // The same click that did nothing on the framed cell must act now, since the key moved the
    // frame to cell 0.
    ClickStrip(CellLeft(1) + 10, 40);
    EXPECT_EQ(m_frame->m_nInfoPage, 1);
}

TEST_F(InfoScreenTest, RepaintKeepsItAndLoadingAFolderEndsIt)
{
    LoadPictures(3);
    m_frame->m_nInfoPage = 1;
    m_frame->ShowInfo();
    EXPECT_EQ(m_frame->m_nCount, 0);
    // Forces the strip to paint again from its state, which must still be the info screen's.
    m_strip->Invalidate();
    PumpUntilIdle();
    EXPECT_TRUE(m_frame->m_bInfoShown);
    EXPECT_EQ(FramedCells(), std::vector<int>{1});
    EXPECT_EQ(StripPixel(CellLeft(0) + 3, 16), LightBlue);
    EXPECT_TRUE(ShowsText(5, 13, "Display pictures:", Heading, Black));

    m_frame->LoadFolder(CString(m_pictures->path().c_str()), FALSE);
    PumpUntilIdle();
    EXPECT_FALSE(m_frame->m_bInfoShown);
    EXPECT_EQ(IndexInCell(0), 0);
    EXPECT_EQ(IndexInCell(2), 2);
    // The new list starts at its first picture, although the info screen had framed cell 1.
    EXPECT_EQ(FramedCells(), std::vector<int>{0});

    // Opened again, it shows the page shown last.
    m_frame->ShowInfo();
    EXPECT_EQ(FramedCells(), std::vector<int>{1});
}

TEST_F(InfoScreenTest, F1OpensItOnlyWhileNoAutomaticShowRuns)
{
    LoadPictures(3);
    m_frame->StartAutoShow();
    Press(m_view, VK_F1);
    EXPECT_FALSE(m_frame->m_bInfoShown);
    // The list still has its pictures; opening the info screen would have emptied it, as the
    // second press shows.
    EXPECT_EQ(m_frame->m_nCount, 3);

    m_frame->StopAutoShow();
    Press(m_view, VK_F1);
    EXPECT_TRUE(m_frame->m_bInfoShown);
    EXPECT_EQ(m_frame->m_nCount, 0);
    EXPECT_FALSE(m_frame->m_bHavePictures);
    EXPECT_TRUE(ShowsText(2, 10, "Tavilon 1.3", Title, RGB(128, 0, 0)));
}

// Each test starts Tavilon itself, on settings that have never been written.
class FirstRun : public InfoScreenTest {
protected:
    // Skips the inherited setup, so m_frame and m_view must not be used before Start has
    // succeeded.
    void SetUp() override {}
};

TEST_F(FirstRun, OpensTheInfoScreenAndRemembersItRan)
{
    ASSERT_TRUE(Start({}));
    EXPECT_TRUE(m_frame->m_bInfoShown);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
    EXPECT_TRUE(ShowsText(2, 10, "Tavilon 1.3", Title, RGB(128, 0, 0)));
    // Read while the program is still running, so the mark must be written at the start and not on
    // exit.
    EXPECT_NE(m_home.FileText().find("\"FirstRun\"=dword:00000001"), std::string::npos);
}

TEST_F(FirstRun, WithAPathWordShowsThePicturesAfterwards)
{
    // The files must exist before Start, which is given their folder.
    WritePictures(3);
    ASSERT_TRUE(Start({"path", m_pictures->path()}));
    EXPECT_FALSE(m_frame->m_bInfoShown);
    EXPECT_EQ(IndexInCell(0), 0);
    EXPECT_EQ(IndexInCell(2), 2);
    EXPECT_EQ(m_view->m_strPath, CString(PathOf(0).c_str()));
}

}  // namespace
