// The strip and the picture view with the decoding threads at work; these tests also run
// under the thread sanitizer.
#include "tests/support/app/AppTest.h"

#include "picture/DecodeRunner.h"
#include "platform/core/Trace.h"
#include "tests/support/JpegWriter.h"

#include <cstdlib>

namespace {

class PreviewThreads : public AppTest {
protected:
    void SetUp() override
    {
        WriteSettings();
        decodeMode = DecodeMode::Threads;
    }
    void TearDown() override
    {
        Settle();
        AppTest::TearDown();
        // The next start on this screen decodes inline again.
        EXPECT_TRUE(ChooseDecodeMode(DecodeMode::Inline));
    }
    // What the threads were asked for is decoded and drawn.
    void Settle()
    {
        for (int round = 0; round < 2; ++round) {
            TheDecodeRunner().WaitUntilIdle();
            Pump();
        }
    }
    std::vector<int> Cells() const
    {
        std::vector<int> shown;
        for (int cell = 0; cell < Strip().m_nVisibleCells; ++cell)
            shown.push_back(IndexInCell(cell));
        return shown;
    }
};

TEST_F(PreviewThreads, StepsShowTheirPicturesAndPreviews)
{
    WritePictures(40, 2 * W, 2 * H);
    Unreadable(7);
    // A second folder whose pictures have the colours of list indices 20 to 31.
    home.MakeDir("More");
    for (int i = 0; i < 12; ++i) {
        const COLORREF c = ColourOf(20 + i);
        WriteJpeg(home / ("More/m" + std::to_string(10 + i) + ".jpg"), 2 * W, 2 * H, JpegColor::Rgb,
                  SolidRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    ASSERT_TRUE(Start({"path", "$DIR"}, kStripWidth600));
    Settle();
    EXPECT_EQ(Cells(), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int step = 1; step <= 6; ++step) {
        Key(VK_SPACE);
        EXPECT_EQ(Shown(), step + 1);
    }
    Settle();
    EXPECT_EQ(Cells(), (std::vector<int>{4, 5, -1, 7, 8}));
    EXPECT_TRUE(CellHas(2, Red));
    for (int step = 5; step >= 0; --step) {
        Key(VK_BACK);
        EXPECT_EQ(Shown(), step + 1);
    }
    // A new folder while the threads are busy shows only its own.
    ClickThroughTree("Home/More/");
    Settle();
    EXPECT_EQ(Cells(), (std::vector<int>{20, 21, 22, 23, 24}));
    EXPECT_EQ(View().m_strPath.str(), home / "More/m10.jpg");
}

// "ReadAhead" = 0 turns the threads off for the whole run, whatever the start asked for: the
// previews are then decoded inline, one at a time, and still all come.
TEST_F(PreviewThreads, TheSettingTurnsTheThreadsOff)
{
    WritePictures(8, 2 * W, 2 * H);
    for (const bool readAhead : {true, false}) {
        SCOPED_TRACE(readAhead ? "ReadAhead 1" : "ReadAhead 0");
        WriteSettings(readAhead ? "" : "\"ReadAhead\"=dword:00000000\n");
        ASSERT_TRUE(Start({"path", "$DIR"}, kStripWidth600));
        EXPECT_EQ(TheDecodeRunner().IsInline(), !readAhead);
        Settle();
        EXPECT_EQ(Cells(), (std::vector<int>{0, 1, 2, 3, 4}));
        AppTest::TearDown();
    }
}

// The threads take the picture of a new list before its previews, which are asked for once
// the picture is shown: at the start and for a folder clicked in the tree.
TEST_F(PreviewThreads, ANewListDecodesItsPictureBeforeAnyPreview)
{
    WritePictures(40, 2 * W, 2 * H);
    home.MakeDir("More");
    for (int i = 0; i < 12; ++i)
        WriteJpeg(home / ("More/m" + std::to_string(10 + i) + ".jpg"), 2 * W, 2 * H, JpegColor::Rgb,
                  SolidRgb(0, 0, 255));
    setenv("TAVILON_DEBUG", "start", 1);
    for (const bool clicked : {false, true}) {
        SCOPED_TRACE(clicked ? "a folder clicked in the tree" : "the start folder");
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Start({"path", "$DIR"}, kStripWidth600));
        if (clicked) {
            Settle();
            // A new start of the trace, as for the start itself.
            StartTrace();
            ClickThroughTree("Home/More/");
        }
        Settle();
        const std::string trace = testing::internal::GetCapturedStderr();
        const std::size_t pictureDone = trace.find("first picture decode done");
        const std::size_t previewBegun = trace.find("first preview decode begun");
        ASSERT_NE(pictureDone, std::string::npos) << trace;
        ASSERT_NE(previewBegun, std::string::npos) << trace;
        EXPECT_LT(pictureDone, previewBegun) << trace;
        if (!clicked) {
            EXPECT_EQ(Cells(), (std::vector<int>{0, 1, 2, 3, 4}));
        }
        Settle();
        AppTest::TearDown();
    }
    unsetenv("TAVILON_DEBUG");
    StartTrace();
}
}  // namespace
