#include "tests/support/app/AppTest.h"

#include "platform/window/WndDC.h"
#include "tests/support/JpegWriter.h"

#include <cstring>
#include <cwchar>

namespace {

class StepFixture : public AppTest {
protected:
    void SetUp() override { WriteSettings(); }
    // Pictures of twice the cell size, on a screen that makes the strip 600 pixels wide: five
    // cells. Those of the list indices in `unreadable` are no JPEGs.
    void StartOn(int count, std::initializer_list<int> unreadable = {})
    {
        WritePictures(count, 2 * W, 2 * H);
        for (int index : unreadable)
            Unreadable(index + 1);
        ASSERT_TRUE(Start({"path", "$DIR"}, kStripWidth600));
    }
    std::vector<int> Cells(int cells = 5) const
    {
        std::vector<int> shown;
        for (int cell = 0; cell < cells; ++cell)
            shown.push_back(IndexInCell(cell));
        return shown;
    }
    // In the window the arrows move the current index and the strip's frame, not the view.
    void Next() { Key(VK_RIGHT); }
    void Previous() { Key(VK_LEFT); }
};

using Stepping = StepFixture;

TEST_F(Stepping, ForwardStepsMoveTheFrameToTheMiddleThenScroll)
{
    StartOn(100);
    Next();
    Next();
    EXPECT_EQ(Strip().m_nCurCell, 2);
    EXPECT_EQ(FramedCells(), std::vector<int>{2});
    EXPECT_EQ(Cells(), (std::vector<int>{0, 1, 2, 3, 4}));

    Next();
    EXPECT_EQ(Frame().m_nCurrent, 3);
    EXPECT_EQ(Strip().m_nCurCell, 2);
    EXPECT_EQ(FramedCells(), std::vector<int>{2});
    EXPECT_EQ(Cells(), (std::vector<int>{1, 2, 3, 4, 5}));
    // Only the cell rows moved: the sprocket holes and the bars stay where they were.
    EXPECT_EQ(StripPixel(5, 4), Gray);
    EXPECT_EQ(StripPixel(5, 94 - 12), Gray);
    EXPECT_EQ(StripPixel(CellLeft(4) - 5, 40), Black);
    EXPECT_EQ(StripPixel(CellLeft(5) - 5, 40), Black);
    // The moved cells land exactly one pitch further left, corners and frame included.
    for (int cell = 0; cell < 5; ++cell) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        EXPECT_EQ(StripPixel(CellLeft(cell), 14), Black);
        EXPECT_EQ(StripPixel(CellLeft(cell) + 1, 14), Gray);
        EXPECT_EQ(StripPixel(CellLeft(cell) + W - 1, 14 + H - 1), Black);
        EXPECT_EQ(StripPixel(CellLeft(cell) - 1, 40), cell == 2 ? Red : Black);
    }
}

TEST_F(Stepping, BackwardStepFromANewListWrapsAndScrollsRight)
{
    StartOn(100);
    Previous();
    EXPECT_EQ(Frame().m_nCurrent, 99);
    EXPECT_EQ(Strip().m_nCurCell, 0);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
    EXPECT_EQ(Cells(), (std::vector<int>{99, 0, 1, 2, 3}));
}

// A pause after a step decodes the previews that the next step either way brings in, so
// the step itself finds them in the cache: shown even when their files have gone since.
TEST_F(Stepping, APauseDecodesThePreviewsTheNextStepsBringIn)
{
    StartOn(100);
    Next();
    Next();  // the frame is on the middle cell: the next step either way scrolls
    PumpFor(200);
    ASSERT_EQ(std::remove(PicturePath(6).c_str()), 0);
    ASSERT_EQ(std::remove(PicturePath(100).c_str()), 0);
    Next();
    EXPECT_EQ(Cells(), (std::vector<int>{1, 2, 3, 4, 5}));
    PumpFor(200);
    Previous();
    // The next key comes before the pause, and so does the one after it.
    screen->Key(VK_LEFT);
    Deliver();
    EXPECT_EQ(Cells(), (std::vector<int>{99, 0, 1, 2, 3}));

    // Without the pause the step leaves the cell white; its decode follows when nothing else
    // waits, and a missing file shows its mark.
    ASSERT_EQ(std::remove(PicturePath(99).c_str()), 0);
    screen->Key(VK_LEFT);
    Deliver();
    EXPECT_EQ(IndexInCell(0), -1);
    EXPECT_FALSE(CellHas(0, Red));
    Pump();
    EXPECT_TRUE(CellHas(0, Red));
}

TEST_F(Stepping, AllPicturesFittingWrapTheFrameInsteadOfScrolling)
{
    StartOn(3);
    Next();
    Next();
    EXPECT_EQ(FramedCells(), std::vector<int>{2});
    Next();
    EXPECT_EQ(Frame().m_nCurrent, 0);
    EXPECT_EQ(Strip().m_nCurCell, 0);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
    Previous();
    EXPECT_EQ(Frame().m_nCurrent, 2);
    EXPECT_EQ(Strip().m_nCurCell, 2);
    EXPECT_EQ(FramedCells(), std::vector<int>{2});
    EXPECT_EQ(Cells(3), (std::vector<int>{0, 1, 2}));
}

TEST_F(Stepping, AStepAfterAnUnreadableFileKeepsItsMarkAndDrawsTheNeighbours)
{
    StartOn(100, {5});
    Next();
    Next();
    Next();
    EXPECT_TRUE(CellHas(4, Red));
    EXPECT_EQ(IndexInCell(3), 4);
    Next();
    EXPECT_TRUE(CellHas(3, Red));
    EXPECT_EQ(IndexInCell(2), 4);
    EXPECT_EQ(IndexInCell(4), 6);
    EXPECT_FALSE(CellHas(4, Red));
    EXPECT_EQ(FramedCells(), std::vector<int>{2});
}

class FewPictures : public StepFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FewPictures, NoStepClickOrWheelChangesAnything)
{
    const int count = GetParam();
    StartOn(count);
    const int current = Frame().m_nCurrent;
    Key(VK_RIGHT);
    Key(VK_LEFT);
    ClickStrip(5, 40);
    ClickStrip(595, 40);
    MoveOverStrip(595, 40);
    Wheel(StripOnScreen(300, 40), 1);
    Wheel(StripOnScreen(300, 40), -1);
    EXPECT_EQ(Frame().m_nCurrent, current);
    EXPECT_EQ(Strip().m_nCurCell, 0);
    EXPECT_TRUE(FramedCells().empty());
    EXPECT_EQ(CursorHotX(), -1);
}

INSTANTIATE_TEST_SUITE_P(Counts, FewPictures, ::testing::Values(0, 1));

using Clicks = StepFixture;

TEST_F(Clicks, ACellClickMakesItsPictureCurrentAndShowsIt)
{
    StartOn(50);
    for (int i = 0; i < 10; ++i)
        Next();
    ASSERT_EQ(Cells(), (std::vector<int>{8, 9, 10, 11, 12}));
    ClickStrip(CellLeft(3) + W + 5, 40);  // in the gap after cell 3
    EXPECT_EQ(Frame().m_nCurrent, 11);
    EXPECT_EQ(Strip().m_nCurCell, 3);
    EXPECT_EQ(FramedCells(), std::vector<int>{3});
    EXPECT_EQ(Shown(), 12);
    EXPECT_EQ(Cells(), (std::vector<int>{8, 9, 10, 11, 12}));

    // Right of the last visible cell nothing happens.
    ClickStrip(CellLeft(5) + 2, 40);
    EXPECT_EQ(Frame().m_nCurrent, 11);
    EXPECT_EQ(FramedCells(), std::vector<int>{3});
}

TEST_F(Clicks, TheOnlyPictureGetsItsFrameAndIsShownAgain)
{
    StartOn(1);
    CRect view;
    View().GetClientRect(&view);
    {
        // Painted over, the view shows whether the click draws the picture again.
        CClientDC dc(&View());
        dc.FillSolidRect(&view, Black);
    }
    ClickStrip(CellLeft(0) + 30, 40);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
    EXPECT_EQ(Shown(), 1);
    EXPECT_TRUE(Near(ViewPixel(view.Width() / 2, view.Height() / 2), ColourOf(0)));
}

struct ZoneCase {
    int x;
    int currentAfter;  // from 0, among 100 pictures
    int cursorHotX;    // after the click; -1 the arrow
};

class SteppingZones : public StepFixture, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(SteppingZones, ClicksStepAndShowTheZoneCursor)
{
    const ZoneCase c = GetParam();
    StartOn(100);
    MoveOverStrip(300, 40);
    ClickStrip(c.x, 40);
    EXPECT_EQ(Frame().m_nCurrent, c.currentAfter);
    EXPECT_EQ(CursorHotX(), c.cursorHotX);
}

INSTANTIATE_TEST_SUITE_P(Points, SteppingZones,
                         ::testing::Values(ZoneCase{0, 99, 22}, ZoneCase{19, 99, 22}, ZoneCase{20, 0, -1},
                                           ZoneCase{580, 0, -1}, ZoneCase{581, 1, 8}, ZoneCase{599, 1, 8}));

TEST_F(Clicks, MovingOverTheZonesShowsTheirArrows)
{
    StartOn(10);
    MoveOverStrip(5, 40);
    EXPECT_EQ(CursorHotX(), 22);
    MoveOverStrip(300, 40);
    EXPECT_EQ(CursorHotX(), -1);
    MoveOverStrip(590, 40);
    EXPECT_EQ(CursorHotX(), 8);
}

struct WheelCase {
    int delta;
    int currentAfter;
    int cellAfter;
};

class Wheel : public StepFixture, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(Wheel, MakesAtMostOneStepAMessageAndKeepsThePicture)
{
    const WheelCase c = GetParam();
    StartOn(100);
    InputEvent wheel;
    wheel.type = InputEvent::Wheel;
    wheel.point = StripOnScreen(300, 40);
    wheel.wheelDelta = c.delta;
    screen->Inject(wheel);
    Pump();
    EXPECT_EQ(Frame().m_nCurrent, c.currentAfter);
    EXPECT_EQ(Strip().m_nCurCell, c.cellAfter);
    EXPECT_EQ(Shown(), 1);
}

INSTANTIATE_TEST_SUITE_P(Deltas, Wheel,
                         ::testing::Values(WheelCase{120, 1, 1}, WheelCase{240, 1, 1}, WheelCase{1, 1, 1},
                                           WheelCase{-120, 99, 0}, WheelCase{-32768, 99, 0}, WheelCase{0, 0, 0}));

TEST_F(Clicks, WheelDoesNothingInFullScreen)
{
    StartOn(100);
    Key(VK_F11);
    ASSERT_EQ(Frame().m_bWindowed, 0);
    // The picture view covers the screen.
    Wheel(CPoint(389, 40), 1);
    Wheel(CPoint(389, 300), -1);
    EXPECT_EQ(Frame().m_nCurrent, 0);
    Key(VK_F11);
    EXPECT_EQ(Strip().m_nCurCell, 0);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
    EXPECT_EQ(Shown(), 1);
}

// The tooltip's text requests, as the tooltip sends them.
std::string AskText(CPreView* strip, UINT_PTR id, LRESULT* handled = nullptr)
{
    NMTTDISPINFOA request{};
    request.hdr = NMHDR{strip->GetSafeHwnd(), id, TTN_NEEDTEXTA};
    request.lpszText = request.szText;
    std::memset(request.szText, 'x', sizeof request.szText - 1);
    const LRESULT result = strip->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&request));
    if (handled)
        *handled = result;
    return std::string(request.szText, strnlen(request.szText, sizeof request.szText));
}

std::wstring AskWideText(CPreView* strip, UINT_PTR id)
{
    NMTTDISPINFOW request{};
    request.hdr = NMHDR{strip->GetSafeHwnd(), id, TTN_NEEDTEXTW};
    request.lpszText = request.szText;
    strip->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&request));
    return std::wstring(request.szText, wcsnlen(request.szText, 80));
}

class ToolTips : public StepFixture {
protected:
    // Pictures of these names in the picture folder.
    void StartOnNamed(const std::vector<std::string>& names)
    {
        home.MakeDir("Pics");
        for (const std::string& name : names)
            WriteJpeg(Folder() + "/" + name, 16, 16, JpegColor::Rgb, SolidRgb(90, 90, 90));
        ASSERT_TRUE(Start({"path", "$DIR"}, kStripWidth600));
    }
};

TEST_F(ToolTips, TextIsTheFileNameCutTo79Characters)
{
    const std::string longName = std::string(96, 'n') + ".jpg";
    StartOnNamed({"img_0042.jpg", longName});
    TOOLINFO info{};
    const INT_PTR id = Strip().OnToolHitTest(CPoint(CellLeft(0) + 10, 40), &info);
    ASSERT_EQ(id, 1);
    EXPECT_EQ(AskText(&Strip(), 1), "img_0042.jpg");
    EXPECT_EQ(AskWideText(&Strip(), 1), L"img_0042.jpg");
    EXPECT_EQ(AskText(&Strip(), 2), longName.substr(0, 79));
    EXPECT_EQ(AskWideText(&Strip(), 2), std::wstring(79, L'n'));
    // A tool beyond the list has no text; tool 0 is no tool at all.
    EXPECT_EQ(AskText(&Strip(), 3), "");
    EXPECT_EQ(AskText(&Strip(), 0), std::string(79, 'x'));
}

TEST_F(ToolTips, CutNeverSplitsACharacter)
{
    // "é" takes bytes 79 and 80 of the name: the single-byte text stops before it, the wide
    // text counts it as one character.
    const std::string name = std::string(78, 'n') + "\xc3\xa9" + std::string(20, 'n') + ".jpg";
    StartOnNamed({name});
    EXPECT_EQ(AskText(&Strip(), 1), std::string(78, 'n'));
    EXPECT_EQ(AskWideText(&Strip(), 1), std::wstring(78, L'n') + L"\u00e9");
}

TEST_F(ToolTips, NoToolOutsideTheCellsOrWithoutPictures)
{
    StartOn(3);
    TOOLINFO info{};
    EXPECT_EQ(Strip().OnToolHitTest(CPoint(5, 2), &info), 1);  // y is not tested
    EXPECT_EQ(Strip().OnToolHitTest(CPoint(CellLeft(3) + 5, 40), &info), 0);
    EXPECT_EQ(info.uId, 0u);
    Key(VK_F1);
    EXPECT_EQ(Strip().OnToolHitTest(CPoint(CellLeft(0) + 5, 40), &info), 0);
}

}  // namespace
