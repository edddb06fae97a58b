// The window's title names the picture shown, and the display's window bears it.
#include "tests/support/app/AppTest.h"

#include "frame/CommandIds.h"

TEST_F(AppTest, TitleNamesThePictureShown)
{
    const auto expectTitle = [this](const char* title) {
        CString text;
        Frame().GetWindowText(text);
        EXPECT_EQ(text, title);
        EXPECT_EQ(screen->Title(), title);
        EXPECT_EQ(Frame().GetStyle() & WS_CAPTION, 0u);
    };
    StartWithPictures(3);
    expectTitle("p001.jpg 1/3 - Tavilon");
    Key(VK_BACK);
    expectTitle("p003.jpg 3/3 - Tavilon");
    // The strip's frame moves, the picture shown stays.
    Key(VK_RIGHT);
    expectTitle("p003.jpg 3/3 - Tavilon");
    Key(VK_RETURN);
    expectTitle("p001.jpg 1/3 - Tavilon");
    Key(VK_F1);
    expectTitle("Tavilon");
    TearDown();

    StartWithPictures(0);
    expectTitle("Tavilon");
}
