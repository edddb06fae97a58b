/*
 * Starts the program on strips of known width and checks the drawn film pixel by pixel: sprocket
 * holes, bars, rounded cells, previews, the red frame and the labels that F1 brings. Cells begin
 * 20 pixels from the left and 14 from the top and are parted by bars of 10. Settings and pictures
 * are written before the program starts, because the cell size comes from the settings. Two
 * parameterised fixtures vary the strip width and the cell size; the other tests rely on helpers
 * that take only a cell number and on cells of W by H.
 */
#include "tests/support/app/AppTest.h"

#include <cstdio>

namespace {

class FilmTest : public AppTest {
protected:
    void SetUp() override { WriteSettings(); }
    // Pictures of twice the cell size, on a screen that makes the strip 600 pixels wide.
    void StartOn(int count)
    {
        WritePictures(count, 2 * W, 2 * H);
        ASSERT_TRUE(Start({"path", "$DIR"}, kStripWidth600));
    }
};

TEST_F(FilmTest, EmptyFilmShowsSprocketsBarsAndRoundedWhiteFrames)
{
    ASSERT_TRUE(Start({}, kStripWidth600));
    const int bottom = 94 - 14;
    // Holes repeat every 16 pixels, two to a tile of 32. At 600 pixels the loop checks 18 whole
    // tiles up to 576 and leaves out the partial one.
    for (int tile = 0; tile + 32 <= 600; tile += 32) {
        for (int hole : {tile + 5, tile + 21}) {
            for (int top : {4, bottom + 2}) {
                SCOPED_TRACE("hole at " + std::to_string(hole) + ", " + std::to_string(top));
                EXPECT_EQ(StripPixel(hole, top), Gray);
                EXPECT_EQ(StripPixel(hole + 5, top + 7), Gray);
                EXPECT_EQ(StripPixel(hole + 1, top), White);
                EXPECT_EQ(StripPixel(hole + 3, top + 4), White);
                EXPECT_EQ(StripPixel(hole - 1, top + 4), Black);
                EXPECT_EQ(StripPixel(hole + 6, top + 4), Black);
                EXPECT_EQ(StripPixel(hole + 2, top - 1), Black);
                EXPECT_EQ(StripPixel(hole + 2, top + 8), Black);
            }
        }
    }
    // Left of cell 0: the white remnant of a frame with rounded right corners, then a bar.
    for (int y = 16; y < 14 + H - 2; ++y) {
        EXPECT_EQ(StripPixel(0, y), White);
        EXPECT_EQ(StripPixel(9, y), White);
        EXPECT_EQ(StripPixel(10, y), Black);
        EXPECT_EQ(StripPixel(19, y), Black);
    }
    // A rounded corner is one black pixel with a gray one beside it in each direction; two pixels
    // in, the row is white again.
    EXPECT_EQ(StripPixel(9, 14), Black);
    EXPECT_EQ(StripPixel(8, 14), Gray);
    EXPECT_EQ(StripPixel(9, 15), Gray);
    EXPECT_EQ(StripPixel(9, 14 + H - 1), Black);
    EXPECT_EQ(StripPixel(8, 14 + H - 1), Gray);
    EXPECT_EQ(StripPixel(9, 14 + H - 2), Gray);
    EXPECT_EQ(StripPixel(7, 14), White);

    // Every cell, and the one cut off at the right edge, is white between black bars.
    for (int cell = 0; CellLeft(cell) < 600; ++cell) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        const int x0 = CellLeft(cell);
        EXPECT_EQ(StripPixel(x0 - 10, 40), Black);
        EXPECT_EQ(StripPixel(x0 - 1, 40), Black);
        // The cell cut off at the right edge may have too few columns left, so its corner is read
        // only if x0 + 2 still lies in the strip.
        if (x0 + 2 < 600) {
            EXPECT_EQ(StripPixel(x0, 14), Black);
            EXPECT_EQ(StripPixel(x0 + 1, 14), Gray);
            EXPECT_EQ(StripPixel(x0, 15), Gray);
            EXPECT_EQ(StripPixel(x0 + 2, 14), White);
            EXPECT_EQ(StripPixel(x0, 40), White);
        }
    }
    EXPECT_TRUE(FramedCells().empty());
    EXPECT_FALSE(Frame().m_bInfoShown);
}

struct FitCase {
    int screenWidth;
    bool treeShown;
    // The tree's share is 178 pixels: a screen of 640 leaves 462 and one of 1024 leaves 846, or
    // all 1024 with the tree hidden.
    int stripWidth;
    int preViewX;
    int cells;
};

class CellsThatFit : public FilmTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(CellsThatFit, ShowAsManyPicturesAsWholeCellsFit)
{
    const FitCase c = GetParam();
    char setting[40];
    std::snprintf(setting, sizeof setting, "\"PreViewX\"=dword:%08x\n", c.preViewX);
    WriteSettings(setting);
    WritePictures(12, 2 * W, 2 * H);
    std::vector<std::string> words = {"path", "$DIR"};
    if (!c.treeShown)
        words.insert(words.end(), {"viewmode", "withpreview"});
    ASSERT_TRUE(Start(words, c.screenWidth));
    CRect client;
    Strip().GetClientRect(&client);
    ASSERT_EQ(client.Width(), c.stripWidth);
    // Two cells of 206 and the bar take 422 and leave 40 of 462 pixels for the margins; at 207
    // they take 424 and leave 38, too few, so one cell remains.
    EXPECT_EQ(Strip().m_nVisibleCells, c.cells);
    // Integer division takes the left of two middle cells: 7 cells give 3, 2 give 0.
    EXPECT_EQ(Strip().m_nMiddleCell, (c.cells - 1) / 2);
    // The helpers take no cell width, so positions are compared only at width W.
    if (c.preViewX == W) {
        for (int cell = 0; cell < c.cells; ++cell)
            EXPECT_EQ(IndexInCell(cell), cell);
        if (CellLeft(c.cells) + W / 2 < c.stripWidth) {
            EXPECT_EQ(IndexInCell(c.cells), -1);
        }
    }
}

// Two cells of 206 and a gap fit into 462 less the margins, two of 207 do not.
INSTANTIATE_TEST_SUITE_P(Widths, CellsThatFit,
                         ::testing::Values(FitCase{640, true, 462, W, 3}, FitCase{kStripWidth600, true, 600, W, 5},
                                           FitCase{1024, true, 846, W, 7}, FitCase{1024, false, 1024, W, 9},
                                           FitCase{640, true, 462, 206, 2}, FitCase{640, true, 462, 207, 1}));

TEST_F(FilmTest, CellsShowThePicturesAroundTheCurrentOneCyclically)
{
    StartOn(7);
    for (int i = 0; i < 5; ++i)
        Key(VK_RIGHT);

    // Five steps mark index 5, which stands in the middle cell 2. Cell 0 therefore shows 5 - 2 =
    // 3, and cell 4 would show 7, which wraps to 0.
    const int expected[] = {3, 4, 5, 6, 0};
    for (int cell = 0; cell < 5; ++cell) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        EXPECT_EQ(IndexInCell(cell), expected[cell]);
        // The tooltip's tool is the same picture, counted from 1, over the whole cell.
        TOOLINFO info{};
        // The point lies in the bar right of the cell, which still belongs to that cell's tool,
        // though the rectangle ends at the cell's edge.
        EXPECT_EQ(Strip().OnToolHitTest(CPoint(CellLeft(cell) + W + 5, 90), &info), expected[cell] + 1);
        EXPECT_EQ(CRect(info.rect), CRect(CellLeft(cell), 14, CellLeft(cell) + W, 14 + H));
        EXPECT_EQ(info.lpszText, LPSTR_TEXTCALLBACK);
    }
    EXPECT_EQ(FramedCells(), std::vector<int>{2});
}

TEST_F(FilmTest, RedFrameLeavesTheFourOuterCornersAlone)
{
    StartOn(7);
    const int x0 = CellLeft(3);
    // The frame is a ring one pixel wide just outside the cell; the pixels at its corners are
    // remembered so that they can be compared with themselves after the click.
    const CPoint corners[] = {{x0 - 1, 13}, {x0 + W, 13}, {x0 - 1, 14 + H}, {x0 + W, 14 + H}};
    COLORREF before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = StripPixel(corners[i].x, corners[i].y);

    ClickStrip(x0 + 10, 40);
    EXPECT_TRUE(IsFramed(3));
    for (int x = x0; x < x0 + W; ++x) {
        EXPECT_EQ(StripPixel(x, 13), Red);
        EXPECT_EQ(StripPixel(x, 14 + H), Red);
    }
    for (int y = 14; y < 14 + H; ++y) {
        EXPECT_EQ(StripPixel(x0 - 1, y), Red);
        EXPECT_EQ(StripPixel(x0 + W, y), Red);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(StripPixel(corners[i].x, corners[i].y), before[i]) << "corner " << i;

    ClickStrip(CellLeft(0) + 10, 40);
    EXPECT_FALSE(IsFramed(3));
    EXPECT_EQ(StripPixel(x0 + 5, 13), Black);
}

TEST_F(FilmTest, OnePictureShowsWithoutAFrame)
{
    StartOn(1);
    EXPECT_EQ(IndexInCell(0), 0);
    for (int cell = 1; cell < 5; ++cell)
        EXPECT_EQ(StripPixel(CellLeft(cell) + W / 2, 14 + H / 2), White);
    // Even the current picture gets no frame when it is the only one; with three pictures, cell 0
    // is framed.
    EXPECT_TRUE(FramedCells().empty());
}

TEST_F(FilmTest, FewerPicturesThanCellsLeaveRoundedEmptyCells)
{
    StartOn(3);
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_EQ(IndexInCell(cell), cell);
    for (int cell : {3, 4}) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        const int x0 = CellLeft(cell);
        EXPECT_EQ(StripPixel(x0 + W / 2, 14 + H / 2), White);
        EXPECT_EQ(StripPixel(x0, 14), Black);
        EXPECT_EQ(StripPixel(x0 + W - 1, 14 + H - 1), Black);
        EXPECT_EQ(StripPixel(x0 + W - 2, 14 + H - 1), Gray);
    }
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
}

struct LabelCase {
    int width;
    int height;
    bool labelled;
};

class InfoCells : public FilmTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(InfoCells, CarryTheirLabelsOnlyInCellsLargeEnough)
{
    const LabelCase c = GetParam();
    char lines[80];
    std::snprintf(lines, sizeof lines, "\"PreViewX\"=dword:%08x\n\"PreViewY\"=dword:%08x\n", c.width, c.height);
    WriteSettings(lines);
    ASSERT_TRUE(Start({}, kStripWidth600));
    Key(VK_F1);

    // The positions are worked out here because the cell width differs per case: at 99 the cells
    // begin at 20 and 129.
    const int pitch = c.width + 10;
    for (int cell : {0, 1}) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        const int x0 = 20 + cell * pitch;
        EXPECT_EQ(StripPixel(x0 + 3, 16), LightBlue);
        EXPECT_EQ(StripPixel(x0, 14), Black);
        bool navy = false;
        for (int y = 14; y < 14 + c.height && !navy; ++y)
            for (int x = x0; x < x0 + c.width && !navy; ++x)
                navy = StripPixel(x, y) == Navy;
        EXPECT_EQ(navy, c.labelled);
        // The label's top edge is at half the cell height, in client rows.
        EXPECT_EQ(StripPixel(x0 + 3, c.height / 2 - 1), LightBlue);
        EXPECT_EQ(StripPixel(x0 + 3, c.height / 2) != LightBlue, c.labelled);
        // Clipped to the cell: the bar after it stays black.
        EXPECT_EQ(StripPixel(x0 + c.width + 5, c.height / 2 + 5), Black);
    }
}

// A cell of 99 by 66 is labelled, but one pixel narrower or one higher it is not, so more height
// does not help. At 150 by 40 the cell is lower and still labelled.
INSTANTIATE_TEST_SUITE_P(Sizes, InfoCells,
                         ::testing::Values(LabelCase{99, 66, true}, LabelCase{98, 66, false}, LabelCase{99, 67, false},
                                           LabelCase{150, 40, true}));

TEST_F(FilmTest, InfoCellLabelsReadTavilonAndHelp)
{
    ASSERT_TRUE(Start({}, kStripWidth600));
    Key(VK_F1);
    // Each label as the cell would show it alone: navy on its white ground, cut at the cell.
    const char* labels[] = {"Tavilon", "Help"};
    for (int cell : {0, 1}) {
        SCOPED_TRACE(labels[cell]);
        Surface expected(W, 24, PixelFromColor(LightBlue));
        CDC dc(&expected, CPoint(0, 0), CRect(0, 0, W, 24));
        HFONT font = CreateSansFont(24, FW_BOLD, "Verdana");
        dc.SelectObject(font);
        dc.SetTextColor(Navy);
        dc.TextOut(0, 0, labels[cell]);
        DeleteObject(font);
        int differing = 0;
        // Row y of the expected label lies at strip row H / 2 + y, as the label's top is at half
        // the cell height.
        for (int y = 0; y < 24; ++y)
            for (int x = 2; x < W - 2; ++x)
                differing += StripPixel(CellLeft(cell) + x, H / 2 + y) != ColorFromPixel(expected.Pixel(x, y));
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
