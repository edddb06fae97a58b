// The strip and the picture view with the decoding threads at work; these tests also run
// under the thread sanitizer.
#include "tests/strip/StripTesting.h"

namespace {

class PreviewThreads : public StripTest {
protected:
    void SetUp() override
    {
        StripTest::SetUp();
        DecodeWorkers::The().SetInline(false);
    }
    void TearDown() override
    {
        Settle();
        DecodeWorkers::The().SetInline(true);
        StripTest::TearDown();
    }
    // What the threads were asked for is decoded and drawn.
    static void Settle()
    {
        for (int round = 0; round < 2; ++round) {
            DecodeWorkers::The().WaitUntilIdle();
            PumpUntilIdle();
        }
    }
    std::vector<int> Cells() const
    {
        std::vector<int> shown;
        for (int cell = 0; cell < m_strip->m_nVisibleCells; ++cell)
            shown.push_back(IndexInCell(cell));
        return shown;
    }
};

TEST_F(PreviewThreads, StepsShowTheirPicturesAndPreviews)
{
    SetStripWidth(600);
    LoadPictures(40, {6});
    Settle();
    EXPECT_EQ(Cells(), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int step = 1; step <= 6; ++step) {
        m_frame->NextPicture();
        EXPECT_EQ(m_view->m_strPath, CString(PathOf(step).c_str()));
    }
    Settle();
    EXPECT_EQ(Cells(), (std::vector<int>{4, 5, -1, 7, 8}));
    EXPECT_TRUE(CellHas(2, Red));
    for (int step = 5; step >= 0; --step) {
        m_frame->PreviousPicture();
        EXPECT_EQ(m_view->m_strPath, CString(PathOf(step).c_str()));
    }
    // A new folder while the threads are busy shows only its own.
    LoadPictures(12);
    Settle();
    EXPECT_EQ(Cells(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m_view->m_strPath, CString(PathOf(0).c_str()));
}
}  // namespace
