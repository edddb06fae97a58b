#include "tests/strip/StripTesting.h"

#include <cstring>
#include <cwchar>

namespace {

using StepTest = StripTest;

class StepFixture : public StripTest {
protected:
    std::vector<int> Cells(int cells = 5) const
    {
        std::vector<int> shown;
        for (int cell = 0; cell < cells; ++cell)
            shown.push_back(IndexInCell(cell));
        return shown;
    }
    void Next()
    {
        ++m_frame->m_nCurrent;
        m_strip->StepNext();
    }
    void Previous()
    {
        --m_frame->m_nCurrent;
        m_strip->StepPrevious();
    }
};

using Stepping = StepFixture;

TEST_F(Stepping, ForwardStepsMoveTheFrameToTheMiddleThenScroll)
{
    LoadPictures(100);
    SetStripWidth(600);
    Next();
    Next();
    EXPECT_EQ(m_strip->m_nCurCell, 2);
    EXPECT_EQ(FramedCells(), std::vector<int>{2});
    EXPECT_EQ(Cells(), (std::vector<int>{0, 1, 2, 3, 4}));

    Next();
    EXPECT_EQ(m_frame->m_nCurrent, 3);
    EXPECT_EQ(m_strip->m_nCurCell, 2);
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
    LoadPictures(100);
    SetStripWidth(600);
    Previous();
    EXPECT_EQ(m_frame->m_nCurrent, 99);
    EXPECT_EQ(m_strip->m_nCurCell, 0);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
    EXPECT_EQ(Cells(), (std::vector<int>{99, 0, 1, 2, 3}));
}

// A pause after a step decodes the previews that the next step either way brings in, so
// the step itself finds them in the cache: shown even when their files have gone since.
TEST_F(Stepping, APauseDecodesThePreviewsTheNextStepsBringIn)
{
    LoadPictures(100);
    SetStripWidth(600);
    Next();
    Next();  // the frame is on the middle cell: the next step either way scrolls
    ::PumpFor(200);
    ASSERT_EQ(std::remove(PathOf(5).c_str()), 0);
    ASSERT_EQ(std::remove(PathOf(99).c_str()), 0);
    Next();
    EXPECT_EQ(Cells(), (std::vector<int>{1, 2, 3, 4, 5}));
    ::PumpFor(200);
    Previous();
    Previous();
    EXPECT_EQ(Cells(), (std::vector<int>{99, 0, 1, 2, 3}));

    // Without the pause the step leaves the cell white; its decode follows when nothing else
    // waits, and a missing file shows its mark.
    ASSERT_EQ(std::remove(PathOf(98).c_str()), 0);
    Previous();
    EXPECT_EQ(IndexInCell(0), -1);
    EXPECT_FALSE(CellHas(0, Red));
    PumpUntilIdle();
    EXPECT_TRUE(CellHas(0, Red));
}

TEST_F(Stepping, AllPicturesFittingWrapTheFrameInsteadOfScrolling)
{
    LoadPictures(3);
    SetStripWidth(600);
    Next();
    Next();
    EXPECT_EQ(FramedCells(), std::vector<int>{2});
    Next();
    EXPECT_EQ(m_frame->m_nCurrent, 0);
    EXPECT_EQ(m_strip->m_nCurCell, 0);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
    Previous();
    EXPECT_EQ(m_frame->m_nCurrent, 2);
    EXPECT_EQ(m_strip->m_nCurCell, 2);
    EXPECT_EQ(FramedCells(), std::vector<int>{2});
    EXPECT_EQ(Cells(3), (std::vector<int>{0, 1, 2}));
}

TEST_F(Stepping, AStepAfterAnUnreadableFileKeepsItsMarkAndDrawsTheNeighbours)
{
    LoadPictures(100, {5});
    SetStripWidth(600);
    Next();
    Next();
    Next();
    PumpUntilIdle();
    EXPECT_TRUE(CellHas(4, Red));
    EXPECT_EQ(IndexInCell(3), 4);
    Next();
    PumpUntilIdle();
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
    LoadPictures(count);
    SetStripWidth(600);
    const int current = m_frame->m_nCurrent;
    m_strip->StepNext();
    m_strip->StepPrevious();
    ClickStrip(5, 40);
    ClickStrip(595, 40);
    MoveOverStrip(595, 40);
    m_screen->Wheel(StripOnScreen(300, 40), 1);
    m_screen->Wheel(StripOnScreen(300, 40), -1);
    PumpUntilIdle();
    EXPECT_EQ(m_frame->m_nCurrent, current);
    EXPECT_EQ(m_strip->m_nCurCell, 0);
    EXPECT_TRUE(FramedCells().empty());
    EXPECT_EQ(CursorHotX(), -1);
}

INSTANTIATE_TEST_SUITE_P(Counts, FewPictures, ::testing::Values(0, 1));

using Clicks = StepFixture;

TEST_F(Clicks, ACellClickMakesItsPictureCurrentAndShowsIt)
{
    LoadPictures(50);
    SetStripWidth(600);
    m_frame->m_nCurrent = 10;
    m_strip->m_nCurCell = 1;
    m_strip->DrawPreviews();
    ClickStrip(CellLeft(3) + W + 5, 40);  // in the gap after cell 3
    EXPECT_EQ(m_frame->m_nCurrent, 12);
    EXPECT_EQ(m_strip->m_nCurCell, 3);
    EXPECT_EQ(FramedCells(), std::vector<int>{3});
    EXPECT_EQ(m_view->m_strPath, CString(PathOf(12).c_str()));
    EXPECT_EQ(Cells(), (std::vector<int>{9, 10, 11, 12, 13}));

    // Right of the last visible cell nothing happens.
    ClickStrip(CellLeft(5) + 2, 40);
    EXPECT_EQ(m_frame->m_nCurrent, 12);
    EXPECT_EQ(FramedCells(), std::vector<int>{3});
}

TEST_F(Clicks, TheOnlyPictureGetsItsFrameAndIsShownAgain)
{
    LoadPictures(1);
    SetStripWidth(600);
    m_view->ShowPicture("");
    ClickStrip(CellLeft(0) + 30, 40);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
    EXPECT_EQ(m_view->m_strPath, CString(PathOf(0).c_str()));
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
    LoadPictures(100);
    SetStripWidth(600);
    MoveOverStrip(300, 40);
    ClickStrip(c.x, 40);
    EXPECT_EQ(m_frame->m_nCurrent, c.currentAfter);
    EXPECT_EQ(CursorHotX(), c.cursorHotX);
}

INSTANTIATE_TEST_SUITE_P(Points, SteppingZones,
                         ::testing::Values(ZoneCase{0, 99, 22}, ZoneCase{19, 99, 22}, ZoneCase{20, 0, -1},
                                           ZoneCase{580, 0, -1}, ZoneCase{581, 1, 8}, ZoneCase{599, 1, 8}));

TEST_F(Clicks, MovingOverTheZonesShowsTheirArrows)
{
    LoadPictures(10);
    SetStripWidth(600);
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
    LoadPictures(100);
    SetStripWidth(600);
    m_view->ShowPicture(CString(PathOf(0).c_str()));
    InputEvent wheel;
    wheel.type = InputEvent::Wheel;
    wheel.point = StripOnScreen(300, 40);
    wheel.wheelDelta = c.delta;
    m_screen->Inject(wheel);
    PumpUntilIdle();
    EXPECT_EQ(m_frame->m_nCurrent, c.currentAfter);
    EXPECT_EQ(m_strip->m_nCurCell, c.cellAfter);
    EXPECT_EQ(m_view->m_strPath, CString(PathOf(0).c_str()));
}

INSTANTIATE_TEST_SUITE_P(Deltas, Wheel,
                         ::testing::Values(WheelCase{120, 1, 1}, WheelCase{240, 1, 1}, WheelCase{1, 1, 1},
                                           WheelCase{-120, 99, 0}, WheelCase{-32768, 99, 0}, WheelCase{0, 0, 0}));

TEST_F(Clicks, WheelDoesNothingInFullScreen)
{
    LoadPictures(100);
    SetStripWidth(600);
    m_frame->m_bWindowed = 0;
    m_screen->Wheel(StripOnScreen(300, 40), 1);
    PumpUntilIdle();
    EXPECT_EQ(m_frame->m_nCurrent, 0);
    EXPECT_EQ(m_strip->m_nCurCell, 0);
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

using ToolTips = StripTest;

TEST_F(ToolTips, TextIsTheFileNameCutTo79Characters)
{
    const std::string longName = std::string(96, 'n') + ".jpg";
    LoadNamed({"img_0042.jpg", longName});
    SetStripWidth(600);
    TOOLINFO info{};
    const INT_PTR id = m_strip->OnToolHitTest(CPoint(CellLeft(0) + 10, 40), &info);
    ASSERT_EQ(id, 1);
    EXPECT_EQ(AskText(m_strip, 1), "img_0042.jpg");
    EXPECT_EQ(AskWideText(m_strip, 1), L"img_0042.jpg");
    EXPECT_EQ(AskText(m_strip, 2), longName.substr(0, 79));
    EXPECT_EQ(AskWideText(m_strip, 2), std::wstring(79, L'n'));
    // A tool beyond the list has no text; tool 0 is no tool at all.
    EXPECT_EQ(AskText(m_strip, 3), "");
    EXPECT_EQ(AskText(m_strip, 0), std::string(79, 'x'));
}

TEST_F(ToolTips, CutNeverSplitsACharacter)
{
    // "é" takes bytes 79 and 80 of the name: the single-byte text stops before it, the wide
    // text counts it as one character.
    const std::string name = std::string(78, 'n') + "\xc3\xa9" + std::string(20, 'n') + ".jpg";
    LoadNamed({name});
    SetStripWidth(600);
    EXPECT_EQ(AskText(m_strip, 1), std::string(78, 'n'));
    EXPECT_EQ(AskWideText(m_strip, 1), std::wstring(78, L'n') + L"\u00e9");
}

TEST_F(ToolTips, NoToolOutsideTheCellsOrWithoutPictures)
{
    LoadPictures(3);
    SetStripWidth(600);
    TOOLINFO info{};
    EXPECT_EQ(m_strip->OnToolHitTest(CPoint(5, 2), &info), 1);  // y is not tested
    EXPECT_EQ(m_strip->OnToolHitTest(CPoint(CellLeft(3) + 5, 40), &info), 0);
    EXPECT_EQ(info.uId, 0u);
    m_frame->ShowInfo();
    EXPECT_EQ(m_strip->OnToolHitTest(CPoint(CellLeft(0) + 5, 40), &info), 0);
}

}  // namespace
