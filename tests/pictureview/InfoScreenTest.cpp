#include "tests/support/app/AppTest.h"

#include "platform/window/WndDC.h"

#include <cstring>
#include <string>

namespace {

constexpr COLORREF TitleColour = RGB(128, 0, 0);

class InfoScreenTest : public AppTest {
protected:
    void SetUp() override
    {
        WriteSettings();
        ASSERT_TRUE(Start());
    }

    // Whether the view shows a text box whose top left corner is (x, y): a white box on the
    // ground, of the font's cell height, with text of the colour in it and of about the text's
    // length. Lines are 13 rows apart, so a box the next line follows at once keeps only its
    // first 13 rows; the others must end on the ground.
    ::testing::AssertionResult ShowsText(int x, int y, const char* text, int height, COLORREF colour,
                                         bool followed = false)
    {
        if (ViewPixel(x - 1, y + 1) != LightBlue || ViewPixel(x, y + 1) == LightBlue)
            return ::testing::AssertionFailure() << "no box begins at x = " << x;
        const int rows = followed ? 13 : height;
        for (int row = 0; row < rows; ++row)
            if (ViewPixel(x, y + row) == LightBlue)
                return ::testing::AssertionFailure() << "the box ends above row " << y + row;
        if (!followed && ViewPixel(x, y + height) != LightBlue)
            return ::testing::AssertionFailure() << "the box goes on below row " << y + height - 1;
        int right = x;
        while (ViewPixel(right, y + 1) != LightBlue)
            ++right;
        const int characters = static_cast<int>(std::strlen(text));
        if (right - x < characters * height / 4 || right - x > characters * height * 3 / 4)
            return ::testing::AssertionFailure()
                   << "a box " << right - x << " wide for " << characters << " characters";
        bool fullInk = false;
        for (int row = 0; row < rows; ++row)
            for (int column = x; column < right; ++column) {
                const COLORREF c = ViewPixel(column, y + row);
                fullInk = fullInk || c == colour;
                // Edges of the letters blend the colour into the white box, nothing else.
                if (GetRValue(c) < GetRValue(colour) || GetGValue(c) < GetGValue(colour) ||
                    GetBValue(c) < GetBValue(colour) || c == LightBlue)
                    return ::testing::AssertionFailure()
                           << "the box shows another colour at (" << column << ", " << y + row << ")";
            }
        if (!fullInk)
            return ::testing::AssertionFailure() << "no text of the colour";
        return ::testing::AssertionSuccess();
    }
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
    bool ShowsTitlePage() { return ShowsText(2, 10, "Tavilon 1.3", 36, TitleColour); }
    bool ShowsHelpPage() { return ShowsText(5, 13, "Display pictures:", 16, Black); }
};

TEST_F(InfoScreenTest, HelpPageLinesStandAtTheirRowsInTheirFonts)
{
    Key(VK_F1);
    Key(VK_RIGHT);
    EXPECT_TRUE(RowIsGround(12));
    EXPECT_TRUE(ShowsText(5, 13, "Display pictures:", 16, Black));
    EXPECT_TRUE(ShowsText(5, 31, "Select a folder in the view on the left side.", 14, Black, true));
    EXPECT_TRUE(ShowsText(5, 74, "Go to the previous picture by pressing \"Backspace\",", 14, Black, true));
    EXPECT_TRUE(ShowsText(5, 139, "View:", 16, Black));
    EXPECT_TRUE(ShowsText(5, 157, "Switch to full screen by pressing \"F11\",", 14, Black, true));
    EXPECT_TRUE(ShowsText(5, 213, "or by clicking \"Hide/View file tree\" in the toolbar.", 14, Black));
    EXPECT_TRUE(ShowsText(5, 260, "in the toolbar or by pressing \"ALT+F4\"", 14, Black));
    // The empty line leaves its rows to the ground; nothing follows the last line.
    EXPECT_TRUE(RowIsGround(240));
    EXPECT_TRUE(RowIsGround(274));
    EXPECT_FALSE(RowIsGround(273));
    CRect rc;
    View().GetClientRect(&rc);
    EXPECT_EQ(ViewPixel(rc.right - 1, 0), LightBlue);
    EXPECT_EQ(ViewPixel(rc.right - 1, 300), LightBlue);
}

TEST_F(InfoScreenTest, TitlePageShowsTitleMakerAndCredit)
{
    Key(VK_F1);
    EXPECT_TRUE(Frame().m_bInfoShown);
    EXPECT_TRUE(ShowsText(2, 10, "Tavilon 1.3", 36, TitleColour));
    EXPECT_TRUE(ShowsText(5, 73, "uses Independent JPEG Group's JPEG software library release 6b", 14, Black));
    // The maker's lines: two of 18 rows, then one of 14, navy on their boxes.
    EXPECT_TRUE(RowIsGround(199));
    EXPECT_TRUE(RowHas(200 + 9, Navy));
    EXPECT_TRUE(RowHas(220 + 9, Navy));
    EXPECT_TRUE(RowHas(240 + 7, Navy));
    // The display's profile under them, in the body font.
    EXPECT_TRUE(ShowsText(5, 254, "Display profile: sRGB", 14, Navy));
    EXPECT_TRUE(RowIsGround(268));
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
    Key(VK_F1);
    // A click where it changes nothing gives the pane the keys: the strip's right end, or
    // the picture view.
    if (c.inStrip) {
        ClickStrip(Strip().m_rcClient.Width() - 5, 40);
    } else {
        Click(InputEvent::Left, ViewCentre());
    }
    ASSERT_EQ(CWnd::GetFocus(), c.inStrip ? static_cast<CWnd*>(&Strip()) : &View());
    Key(c.key);
    EXPECT_EQ(Frame().m_nInfoPage, 1);
    EXPECT_EQ(FramedCells(), std::vector<int>{1});
    EXPECT_TRUE(ShowsHelpPage());
    Key(c.key);
    EXPECT_EQ(Frame().m_nInfoPage, 0);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
    EXPECT_TRUE(ShowsTitlePage());
}

INSTANTIATE_TEST_SUITE_P(Keys, PageKeys,
                         ::testing::Values(KeyCase{VK_RIGHT, false}, KeyCase{VK_SPACE, false}, KeyCase{'Q', false},
                                           KeyCase{VK_LEFT, false}, KeyCase{VK_BACK, false}, KeyCase{VK_RIGHT, true},
                                           KeyCase{VK_DOWN, true}, KeyCase{'Q', true}));

TEST_F(InfoScreenTest, ClickOnTheOtherCellTurnsThePageAndOnTheFramedOneNothing)
{
    Key(VK_F1);
    ClickStrip(CellLeft(1) + 10, 40);
    EXPECT_EQ(Frame().m_nInfoPage, 1);
    EXPECT_EQ(FramedCells(), std::vector<int>{1});
    EXPECT_TRUE(ShowsHelpPage());

    // Painted over, the view shows that a second click draws nothing.
    CRect rc;
    View().GetClientRect(&rc);
    {
        CClientDC dc(&View());
        dc.FillSolidRect(&rc, White);
    }
    ClickStrip(CellLeft(1) + 10, 40);
    ClickStrip(CellLeft(2) + 10, 40);
    EXPECT_EQ(Frame().m_nInfoPage, 1);
    EXPECT_EQ(FramedCells(), std::vector<int>{1});
    EXPECT_EQ(ViewPixel(5, 20), White);

    // A page turned by key is turned back by a click.
    Key(VK_RIGHT);
    ASSERT_EQ(Frame().m_nInfoPage, 0);
    ClickStrip(CellLeft(1) + 10, 40);
    EXPECT_EQ(Frame().m_nInfoPage, 1);
}

TEST_F(InfoScreenTest, RepaintKeepsItAndLoadingAFolderEndsIt)
{
    TearDown();
    WritePictures(3, 2 * W, 2 * H);
    ASSERT_TRUE(Start());
    Key(VK_F1);
    Key(VK_RIGHT);
    EXPECT_EQ(Frame().m_nCount, 0);
    Strip().Invalidate();
    Pump();
    EXPECT_TRUE(Frame().m_bInfoShown);
    EXPECT_EQ(FramedCells(), std::vector<int>{1});
    EXPECT_EQ(StripPixel(CellLeft(0) + 3, 16), LightBlue);
    EXPECT_TRUE(ShowsHelpPage());

    ClickThroughTree("Home/Pics/");
    EXPECT_FALSE(Frame().m_bInfoShown);
    EXPECT_EQ(IndexInCell(0), 0);
    EXPECT_EQ(IndexInCell(2), 2);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});

    // Opened again, it shows the page shown last.
    Key(VK_F1);
    EXPECT_EQ(FramedCells(), std::vector<int>{1});
}

TEST_F(InfoScreenTest, F1OpensItOnlyWhileNoAutomaticShowRuns)
{
    TearDown();
    WritePictures(3, 2 * W, 2 * H);
    ASSERT_TRUE(Start({"path", "$DIR"}));
    CtrlKey('A');
    ASSERT_TRUE(Frame().m_bAutoShow);
    Key(VK_F1);
    EXPECT_FALSE(Frame().m_bInfoShown);
    EXPECT_EQ(Frame().m_nCount, 3);

    CtrlKey('S');
    Key(VK_F1);
    EXPECT_TRUE(Frame().m_bInfoShown);
    EXPECT_EQ(Frame().m_nCount, 0);
    EXPECT_FALSE(Frame().m_bHavePictures);
    EXPECT_TRUE(ShowsTitlePage());
}

// Escape, or F1 again, gives back the place the info screen put aside.
struct LeaveCase {
    UINT key;
    const char* viewMode;
};

class LeaveInfo : public InfoScreenTest, public ::testing::WithParamInterface<LeaveCase> {
protected:
    void SetUp() override {}
};

TEST_P(LeaveInfo, GivesBackTheListThePictureAndTheStripsFrame)
{
    const LeaveCase c = GetParam();
    WriteSettings();
    WritePictures(7, 2 * W, 2 * H);
    ASSERT_TRUE(Start({"path", "$DIR", "viewmode", c.viewMode}, kStripWidth600, 768));
    const bool windowed = Frame().m_bWindowed == 1;
    Key(VK_SPACE);
    Key(VK_SPACE);
    ASSERT_EQ(Shown(), 3);
    const std::vector<int> framed = FramedCells();
    const int inFirstCell = IndexInCell(0);

    Key(VK_F1);
    Key(VK_RIGHT);
    ASSERT_TRUE(Frame().m_bInfoShown);
    ASSERT_EQ(Frame().m_nCount, 0);
    Key(c.key);
    EXPECT_FALSE(Frame().m_bInfoShown);
    EXPECT_EQ(Frame().m_nCount, 7);
    EXPECT_EQ(Frame().m_nCurrent, 2);
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(Frame().m_bWindowed == 1, windowed);
    EXPECT_TRUE(Near(ScreenColour(ViewCentre().x, ViewCentre().y), ColourOf(2), 30));
    if (windowed) {
        EXPECT_EQ(FramedCells(), framed);
        EXPECT_EQ(IndexInCell(0), inFirstCell);
    }
    // The pictures step on from there.
    Key(VK_SPACE);
    EXPECT_EQ(Shown(), 4);
    // In full screen the next Escape goes back to the window.
    if (!windowed) {
        Key(VK_ESCAPE);
        EXPECT_EQ(Frame().m_bWindowed, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, LeaveInfo,
                         ::testing::Values(LeaveCase{VK_ESCAPE, "browserview"}, LeaveCase{VK_F1, "browserview"},
                                           LeaveCase{VK_ESCAPE, "fullscreen"}, LeaveCase{VK_F1, "fullscreen"}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                             return std::string(info.param.key == VK_ESCAPE ? "Escape" : "F1") + "In" +
                                    info.param.viewMode;
                         });

TEST_F(InfoScreenTest, WithoutAListEscapeLeavesItToTheEmptyView)
{
    Key(VK_F1);
    ASSERT_TRUE(Frame().m_bInfoShown);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Frame().m_bInfoShown);
    EXPECT_EQ(Frame().m_nCount, 0);
    EXPECT_EQ(ViewPixel(5, 20), White);
    EXPECT_EQ(Frame().m_bWindowed, 1);
}

// Each test starts Tavilon itself, on settings that have never been written.
class FirstRun : public InfoScreenTest {
protected:
    void SetUp() override {}
};

TEST_F(FirstRun, OpensTheInfoScreenAndRemembersItRan)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().m_bInfoShown);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
    EXPECT_TRUE(ShowsTitlePage());
    EXPECT_NE(settings.FileText().find("\"FirstRun\"=dword:00000001"), std::string::npos);
}

TEST_F(FirstRun, WithAPathWordShowsThePicturesAfterwards)
{
    WritePictures(3, 2 * W, 2 * H);
    ASSERT_TRUE(Start({"path", "$DIR"}));
    EXPECT_FALSE(Frame().m_bInfoShown);
    EXPECT_EQ(IndexInCell(0), 0);
    EXPECT_EQ(IndexInCell(2), 2);
    EXPECT_EQ(Shown(), 1);
}

}  // namespace
