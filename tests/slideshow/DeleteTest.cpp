// Deleting the current picture after the question.
#include "tests/support/app/AppTest.h"

#include "frame/CommandIds.h"
#include "platform/window/MessageBox.h"

#include <cstdio>

// Each case starts the program afresh, steps to a picture, queues the answer and presses Delete,
// then compares the disk, the list and the shown picture. With index 1 of three deleted, picture 3
// moves to index 1 and is shown; with index 2 deleted, no later one is left and picture 2 is
// shown.
TEST_F(AppTest, DeleteAsksAndTakesThePictureOut)
{
    struct {
        const char* name;
        int count;
        int current;
        int answer;
        bool goneBefore;  // removed behind the program's back
        int countAfter;
        // Picture number counted from 1, while current counts from 0; 0 means that no picture is
        // shown.
        int shownAfter;
    } cases[] = {
        {"yes deletes and shows the next", 3, 1, IDYES, false, 2, 3},
        {"no keeps everything", 3, 1, IDNO, false, 3, 2},
        {"the last makes the one before current", 3, 2, IDYES, false, 2, 2},
        {"the only picture empties the view", 1, 0, IDYES, false, 0, 0},
        {"a file that cannot be removed stays", 3, 1, IDYES, true, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithPictures(c.count);
        for (int i = 0; i < c.current; ++i)
            Key(VK_SPACE);
        const std::string path = PicturePath(c.current + 1);
        if (c.goneBefore)
            std::remove(path.c_str());
        screen->QueueMessageBoxAnswer(c.answer);
        Key(VK_DELETE);

        ASSERT_EQ(screen->MessageBoxes().size(), 1u);
        EXPECT_EQ(screen->MessageBoxes()[0].text, "Are you sure to remove\n\"" + path + "\" ?");
        EXPECT_EQ(screen->MessageBoxes()[0].type, MB_ICONQUESTION | MB_YESNO);
        // This also holds when the file is gone beforehand: the answer is IDYES there and the test
        // itself removed the file, while the list keeps its entry.
        EXPECT_EQ(Exists(path), c.answer != IDYES);
        EXPECT_EQ(Frame().m_nCount, c.countAfter);
        EXPECT_EQ(Frame().m_Pictures.GetSize(), c.countAfter);
        EXPECT_EQ(Shown(), c.shownAfter);
        EXPECT_EQ(Frame().m_bHavePictures, c.countAfter > 0);
        TearDown();
    }
}

TEST_F(AppTest, DeletingTheOnlyPictureClearsTheView)
{
    StartWithPictures(1);
    screen->QueueMessageBoxAnswer(IDYES);
    Key(VK_DELETE);
    EXPECT_EQ(ScreenColour(ViewCentre().x, ViewCentre().y), White);
    for (UINT id : {ID_FULL_SCREEN, ID_NEXT_PICTURE, ID_PREVIOUS_PICTURE, ID_DELETE_PICTURE, ID_START_AUTO_SHOW})
        EXPECT_FALSE(Frame().IsCommandEnabled(id)) << id;
}

TEST_F(AppTest, DeleteWithoutPicturesAsksNothing)
{
    StartWithPictures(0);
    // No answer is queued, as no question may come.
    Key(VK_DELETE);
    EXPECT_TRUE(screen->MessageBoxes().empty());
}
