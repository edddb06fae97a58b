#include "tests/support/app/AppTest.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"
#include "tests/support/ExifWriter.h"
#include "tests/support/JpegWriter.h"

#include <csignal>
#include <functional>

namespace {

class PictureFirst : public AppTest {
protected:
    void SetUp() override { WriteSettings(); }

    int DecodedPreviews(int count) const
    {
        int decoded = 0;
        for (int n = 1; n <= count; ++n)
            decoded += Frame().m_PreViewPicture.IsCached(CString(PicturePath(n).c_str())) ? 1 : 0;
        return decoded;
    }
    bool CellIsEmpty(int cell) const { return StripPixel(CellLeft(cell) + W / 2, kCellTop + H / 2) == White; }
    // The picture view shows the picture of list index i.
    bool ViewShows(int i) const { return Near(ScreenColour(ViewCentre().x, ViewCentre().y), ColourOf(i)); }
    void OpenHomeInTheTree() { ClickAt(InputEvent::Left, TreeButtonPoint(TreeItem("Home/"))); }
    void PressWithoutIdleWork(UINT key)
    {
        screen->Key(key);
        Deliver();
    }
};

// At the start and on a new folder, the first picture and the strip's film and frame are on
// the screen before any preview is decoded; the previews follow, each as it is decoded, when
// nothing else waits.
TEST_F(PictureFirst, TheFirstPictureIsShownBeforeAnyPreview)
{
    for (const bool clicked : {false, true}) {
        SCOPED_TRACE(clicked ? "a folder clicked in the tree" : "the start folder");
        WritePictures(20, 2 * W, 2 * H);
        if (clicked) {
            WriteSettings();
            ASSERT_TRUE(Start({}));
            ASSERT_EQ(Frame().m_nCount, 0);
            OpenHomeInTheTree();
            screen->Click(InputEvent::Left, TreeLabelPoint(TreeItem("Home/Pics/")));
        } else {
            ASSERT_TRUE(Launch({"path", "$DIR"}));
        }
        Deliver();
        EXPECT_EQ(Shown(), 1);
        EXPECT_TRUE(ViewShows(0));
        EXPECT_EQ(DecodedPreviews(20), 0);
        EXPECT_EQ(FramedCells(), std::vector<int>{0});
        for (int cell = 0; cell < 5; ++cell)
            EXPECT_TRUE(CellIsEmpty(cell)) << cell;

        Pump();
        ASSERT_GE(Strip().m_nVisibleCells, 5);
        for (int cell = 0; cell < Strip().m_nVisibleCells; ++cell)
            EXPECT_EQ(IndexInCell(cell), cell);
        EXPECT_EQ(FramedCells(), std::vector<int>{0});
        TearDown();
    }
}

// A step shows its picture first; the cell it scrolls in stays white until its decode, and
// a cell already decoded comes in drawn.
TEST_F(PictureFirst, AStepShowsThePictureBeforeThePreviewItBringsIn)
{
    WritePictures(100, 2 * W, 2 * H);
    ASSERT_TRUE(Start({"path", "$DIR"}, kStripWidth600));
    Key(VK_SPACE);
    Key(VK_SPACE);  // the frame is on the middle cell: a pause reads the next preview ahead
    PressWithoutIdleWork(VK_SPACE);
    EXPECT_EQ(Shown(), 4);
    EXPECT_TRUE(ViewShows(3));
    EXPECT_EQ(IndexInCell(4), 5);
    PressWithoutIdleWork(VK_SPACE);
    EXPECT_EQ(Shown(), 5);
    EXPECT_TRUE(ViewShows(4));
    EXPECT_TRUE(CellIsEmpty(4));
    EXPECT_EQ(FramedCells(), std::vector<int>{2});
    Pump();
    EXPECT_EQ(IndexInCell(4), 6);
    EXPECT_TRUE(Frame().m_PreViewPicture.IsCached(CString(PicturePath(8).c_str())));
}

// In full screen no preview is decoded until the strip is back.
TEST_F(PictureFirst, FullScreenDecodesNoPreviewUntilTheStripIsShown)
{
    WritePictures(12, 2 * W, 2 * H);
    ASSERT_TRUE(Start({"path", "$DIR", "viewmode", "fullscreen"}));
    EXPECT_EQ(Frame().m_bWindowed, 0);
    EXPECT_EQ(Shown(), 1);
    Key(VK_SPACE);
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(DecodedPreviews(12), 0);

    Key(VK_F11);
    EXPECT_EQ(Frame().m_bWindowed, 1);
    EXPECT_EQ(IndexInCell(0), 1);
    EXPECT_EQ(IndexInCell(6), 7);
}

// A close asked for while the previews of the start folder are decoded ends the program
// after the decode under way, not after all of them: the window manager's close and a
// termination signal alike.
TEST_F(PictureFirst, ACloseDuringTheStartFolderWaitsForOneDecodeOnly)
{
    for (const bool signal : {false, true}) {
        SCOPED_TRACE(signal ? "signal" : "window manager");
        WritePictures(12, 2 * W, 2 * H);
        ASSERT_TRUE(Launch({"path", "$DIR"}));
        if (signal)
            InstallCloseSignals();
        // Idle tasks run in order, one decode a turn: this one looks after each decode, the
        // read-ahead of the neighbours coming first, and closes after the first preview's.
        int decodedAtClose = -1;
        bool idleAfterClose = false;
        int turns = 0;
        std::function<void()> closeAfterAPreview = [&] {
            if (DecodedPreviews(12) == 0 && ++turns < 12) {
                PostIdleTask(closeAfterAPreview);
                return;
            }
            decodedAtClose = DecodedPreviews(12);
            signal ? static_cast<void>(std::raise(SIGTERM)) : screen->Close();
            PostIdleTask([&] { idleAfterClose = true; });
        };
        PostIdleTask(closeAfterAPreview);
        RunMessageLoop();
        EXPECT_EQ(app->m_pMainWnd, nullptr);
        EXPECT_EQ(decodedAtClose, 1);
        EXPECT_FALSE(idleAfterClose);
        std::signal(SIGTERM, SIG_DFL);
        TearDown();
    }
}

// A folder clicked while the previews of the last one are still being decoded shows only its
// own: here files that are no pictures, so every cell gets its mark and none a colour.
TEST_F(PictureFirst, ANewFolderDuringTheDecodesShowsOnlyItsOwnPreviews)
{
    WritePictures(30, 2 * W, 2 * H);
    for (int n = 1; n <= 10; ++n)
        home.WriteFile("Marks/m" + std::to_string(n + 10) + ".jpg", "no picture here");
    ASSERT_TRUE(Start({}));
    OpenHomeInTheTree();
    // A click and a step, then the next click before any preview of the first folder is
    // decoded: IndexInCell knows every colour of the first folder.
    screen->Click(InputEvent::Left, TreeLabelPoint(TreeItem("Home/Pics/")));
    screen->Key(VK_SPACE);
    Deliver();
    ASSERT_EQ(Shown(), 2);
    ASSERT_EQ(DecodedPreviews(30), 0);
    screen->Click(InputEvent::Left, TreeLabelPoint(TreeItem("Home/Marks/")));
    Pump();
    ASSERT_EQ(Frame().m_strFolder.str(), home / "Marks");
    ASSERT_GE(Strip().m_nVisibleCells, 5);
    for (int cell = 0; cell < Strip().m_nVisibleCells; ++cell) {
        EXPECT_EQ(IndexInCell(cell), -1) << cell;
        EXPECT_TRUE(CellHas(cell, Red)) << cell;
    }
    EXPECT_EQ(View().m_strPath.str(), home / "Marks/m11.jpg");
}

// A photograph with a camera thumbnail that stands for it gets its preview from the thumbnail;
// the picture view shows the photograph itself.
TEST_F(PictureFirst, APreviewComesFromTheCamerasThumbnail)
{
    home.WriteFile("Pics/p001.jpg",
                   WithExifThumbnail(EncodeJpeg(1200, 900, JpegColor::Rgb, SolidRgb(255, 0, 0)),
                                     EncodeJpeg(160, 120, JpegColor::Rgb, SolidRgb(0, 0, 255)), 1200, 900));
    ASSERT_TRUE(Start({"path", "$DIR"}));
    EXPECT_TRUE(Near(StripPixel(CellLeft(0) + W / 2, kCellTop + H / 2), RGB(0, 0, 255)));
    EXPECT_TRUE(Near(ScreenColour(ViewCentre().x, ViewCentre().y), RGB(255, 0, 0)));
}

}  // namespace
