#include "tests/strip/StripTesting.h"

#include "platform/window/WindowSystem.h"
#include "tests/support/ExifWriter.h"

#include <csignal>

namespace {

// Each test starts Tavilon itself, on a folder of pictures.
class PictureFirst : public StripTest {
protected:
    void SetUp() override { m_home.WriteFileText("REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n"); }

    // Starts on the folder as the program does, leaving what start-up queued to the loop.
    void StartOn(const std::string& folder)
    {
        m_screen = &InstallHeadlessBackend(1024, 768);
        m_app = std::make_unique<CTavilonApp>();
        m_app->m_argc = static_cast<int>(std::size(m_startWords));
        m_startWords[2] = folder.c_str();
        m_app->m_argv = m_startWords;
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = static_cast<CMainFrame*>(m_app->m_pMainWnd);
        m_strip = m_frame->m_pPreView;
    }

    int DecodedPreviews() const
    {
        int decoded = 0;
        for (int i = 0; i < m_loaded; ++i)
            decoded += m_frame->m_PreViewPicture.IsCached(CString(PathOf(i).c_str())) ? 1 : 0;
        return decoded;
    }
    bool CellIsEmpty(int cell) const { return StripPixel(CellLeft(cell) + W / 2, 14 + H / 2) == White; }

    const char* m_startWords[3] = {"tavilon", "path", ""};
};

// A new folder shows its first picture and the strip's film and frame before any preview is
// decoded; the previews follow, each as it is decoded, when nothing else waits.
TEST_F(PictureFirst, ANewFolderShowsThePictureBeforeAnyPreview)
{
    ASSERT_TRUE(Start({}));
    WritePictures(20);
    m_frame->LoadFolder(CString(m_pictures->path().c_str()), FALSE);
    EXPECT_EQ(m_view->m_strPath, CString(PathOf(0).c_str()));
    EXPECT_TRUE(m_frame->m_Picture.IsCached(CString(PathOf(0).c_str())));
    EXPECT_EQ(DecodedPreviews(), 0);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
    for (int cell = 0; cell < 5; ++cell)
        EXPECT_TRUE(CellIsEmpty(cell)) << cell;

    PumpUntilIdle();
    ASSERT_GE(m_strip->m_nVisibleCells, 5);
    for (int cell = 0; cell < m_strip->m_nVisibleCells; ++cell)
        EXPECT_EQ(IndexInCell(cell), cell);
    EXPECT_EQ(FramedCells(), std::vector<int>{0});
}

// A step shows its picture first; the cell it scrolls in stays white until its decode, and
// a cell already decoded comes in drawn.
TEST_F(PictureFirst, AStepShowsThePictureBeforeThePreviewItBringsIn)
{
    ASSERT_TRUE(Start({}));
    SetStripWidth(600);
    LoadPictures(100);
    m_frame->NextPicture();
    m_frame->NextPicture();
    PumpUntilIdle();  // the frame is on the middle cell: the next preview is read ahead
    m_frame->NextPicture();
    EXPECT_EQ(m_view->m_strPath, CString(PathOf(3).c_str()));
    EXPECT_EQ(IndexInCell(4), 5);
    m_frame->NextPicture();
    EXPECT_EQ(m_view->m_strPath, CString(PathOf(4).c_str()));
    EXPECT_TRUE(CellIsEmpty(4));
    EXPECT_EQ(FramedCells(), std::vector<int>{2});
    PumpUntilIdle();
    EXPECT_EQ(IndexInCell(4), 6);
    EXPECT_TRUE(m_frame->m_PreViewPicture.IsCached(CString(PathOf(7).c_str())));
}

// In full screen no preview is decoded until the strip is back.
TEST_F(PictureFirst, FullScreenDecodesNoPreviewUntilTheStripIsShown)
{
    WritePictures(12);
    ASSERT_FALSE(Start({"path", m_pictures->path(), "viewmode", "fullscreen"}));
    EXPECT_EQ(m_frame->m_bWindowed, 0);
    EXPECT_EQ(m_view->m_strPath, CString(PathOf(0).c_str()));
    m_screen->Key(' ');
    PumpUntilIdle();
    EXPECT_EQ(m_view->m_strPath, CString(PathOf(1).c_str()));
    EXPECT_EQ(DecodedPreviews(), 0);

    m_screen->Key(VK_F11);
    PumpUntilIdle();
    EXPECT_EQ(m_frame->m_bWindowed, 1);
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
        WritePictures(12);
        StartOn(m_pictures->path());
        if (signal)
            InstallCloseSignals();
        // Idle tasks run in order: this one comes after the strip's first decode.
        int decodedAtClose = -1;
        bool idleAfterClose = false;
        PostIdleTask([&] {
            decodedAtClose = DecodedPreviews();
            signal ? static_cast<void>(std::raise(SIGTERM)) : m_screen->Close();
            PostIdleTask([&] { idleAfterClose = true; });
        });
        RunMessageLoop();
        EXPECT_EQ(m_app->m_pMainWnd, nullptr);
        EXPECT_EQ(decodedAtClose, 1);
        EXPECT_FALSE(idleAfterClose);
        std::signal(SIGTERM, SIG_DFL);
    }
}

// A new folder loaded while the previews of the last one are still being decoded shows only
// its own: here files that are no pictures, so every cell gets its mark and none a colour.
TEST_F(PictureFirst, ANewFolderDuringTheDecodesShowsOnlyItsOwnPreviews)
{
    ASSERT_TRUE(Start({}));
    WritePictures(30);
    const std::string first = m_pictures->path();
    auto keep = std::move(m_pictures);
    m_frame->LoadFolder(CString(first.c_str()), FALSE);
    m_frame->NextPicture();
    WritePictures(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    m_frame->LoadFolder(CString(m_pictures->path().c_str()), FALSE);
    PumpUntilIdle();
    m_loaded = 30;  // any colour of the first folder counts
    for (int cell = 0; cell < m_strip->m_nVisibleCells; ++cell) {
        EXPECT_EQ(IndexInCell(cell), -1) << cell;
        EXPECT_TRUE(CellHas(cell, Red)) << cell;
    }
    EXPECT_EQ(m_view->m_strPath, CString(PathOf(0).c_str()));
}

// A photograph with a camera thumbnail that stands for it gets its preview from the thumbnail;
// the picture view shows the photograph itself.
TEST_F(PictureFirst, APreviewComesFromTheCamerasThumbnail)
{
    ASSERT_TRUE(Start({}));
    m_pictures = std::make_unique<TempDir>();
    m_pictures->WriteFile("p000.jpg", WithExifThumbnail(EncodeJpeg(1200, 900, JpegColor::Rgb, SolidRgb(255, 0, 0)),
                                                        EncodeJpeg(160, 120, JpegColor::Rgb, SolidRgb(0, 0, 255)),
                                                        1200, 900));
    m_frame->LoadFolder(CString(m_pictures->path().c_str()), FALSE);
    PumpUntilIdle();
    EXPECT_TRUE(Near(StripPixel(CellLeft(0) + W / 2, 14 + H / 2), RGB(0, 0, 255)));
    EXPECT_TRUE(Near(ViewPixel(200, 200), RGB(255, 0, 0)));
}

}  // namespace
