// Start-up: the screen check, the first run, and the command-line words.
#include "tests/support/app/AppTest.h"

#include "platform/core/Trace.h"
#include "platform/window/MessageBox.h"
#include "tree/SelectionView.h"

#include <cstdlib>

namespace {
// One command line and the frame's state after it. Words match in any case and with "-", "--" or
// "/" in front, and of a repeated word the last value counts.
struct WordsCase {
    std::vector<std::string> words;
    // Any text other than "$DIR" is compared as it stands, as with "autoshow", which is taken as a
    // folder and also starts the show.
    const char* folder;  // "$DIR": the picture folder
    int count;
    bool includeSubdirs;
    int windowed;
    bool treeShown;
    bool autoShow;
};

// The folder holds pictures 1 and 2, and picture 3 in a sub-folder.
const WordsCase kWords[] = {
    {{"PATH", "$DIR"}, "$DIR", 2, false, 1, true, false},
    {{"-path", "$DIR"}, "$DIR", 2, false, 1, true, false},
    {{"/Path", "$DIR"}, "$DIR", 2, false, 1, true, false},
    {{"--path", "$DIR"}, "$DIR", 2, false, 1, true, false},
    {{"path", "elsewhere", "path", "$DIR"}, "$DIR", 2, false, 1, true, false},
    {{"path", "$DIR", "includesubdirs"}, "$DIR", 3, true, 1, true, false},
    {{"INCLUDESUBDIRS", "path", "$DIR"}, "$DIR", 3, true, 1, true, false},
    {{"path", "$DIR", "viewmode"}, "$DIR", 2, false, 1, true, false},
    {{"path", "$DIR", "viewmode", "slideshow"}, "$DIR", 2, false, 1, true, false},
    {{"path", "$DIR", "viewmode", "FullScreen"}, "$DIR", 2, false, 0, true, false},
    {{"viewmode", "withpreview", "path", "$DIR"}, "$DIR", 2, false, 1, false, false},
    {{"viewmode", "withpreview", "viewmode", "browserview", "path", "$DIR"}, "$DIR", 2, false, 1, true, false},
    {{"path", "autoshow"}, "autoshow", 0, false, 1, true, true},
    {{"viewmode", "path", "$DIR"}, "$DIR", 2, false, 1, true, false},
};
}

TEST_F(AppTest, CommandLineWords)
{
    // Three pictures are written side by side and the third is then moved down, so a count of 2
    // means that sub-folders were left out and 3 that they were read.
    WritePictures(3);
    home.MakeDir("Pics/Sub");
    std::rename(PicturePath(3).c_str(), (Folder() + "/Sub/p003.jpg").c_str());
    for (const WordsCase& c : kWords) {
        std::string line;
        for (const std::string& word : c.words)
            line += word + " ";
        SCOPED_TRACE(line);
        ASSERT_TRUE(Start(c.words));
        const std::string folder = c.folder == std::string("$DIR") ? Folder() : c.folder;
        EXPECT_EQ(Frame().m_strFolder, folder.c_str());
        EXPECT_EQ(Frame().m_nCount, c.count);
        EXPECT_EQ(Frame().m_bIncludeSubdirs, c.includeSubdirs);
        EXPECT_EQ(Frame().m_bWindowed, c.windowed);
        EXPECT_EQ(Frame().m_bTreeShown, c.treeShown);
        EXPECT_EQ(Frame().m_bAutoShow, c.autoShow);
        EXPECT_FALSE(Frame().m_bStartupLoad);
        TearDown();
    }
}

// The last folder is loaded only if the store already holds FirstRun; a folder given with the path
// word is loaded in either case.
TEST_F(AppTest, FirstRunLoadsNoLastFolder)
{
    WritePictures(2);
    const std::string last = "\"LastUsedFolder\"=\"" + Folder() + "\"\n";
    struct {
        const char* name;
        std::string settingsText;  // empty: no settings file
        std::vector<std::string> words;
        int count;
    } cases[] = {
        {"a first run loads nothing", "", {}, 0},
        {"a later run loads the last folder",
         "REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n" + last,
         {},
         2},
        {"without FirstRun the last folder is not read", "REGEDIT4\n\n[Software\\Tavilon]\n" + last, {}, 0},
        {"a first run loads the path word's folder", "", {"path", "$DIR"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each start leaves FirstRun in the store, so with a shared one the next case would no
        // longer be a first run. The name hides the fixture's own home inside the loop.
        SettingsHome home;
        if (!c.settingsText.empty())
            home.WriteFileText(c.settingsText);
        ASSERT_TRUE(Start(c.words));
        EXPECT_EQ(Frame().m_nCount, c.count);
        // Holds for all four cases, whether the value was there before or not.
        EXPECT_NE(home.FileText().find("\"FirstRun\"=dword:00000001"), std::string::npos) << home.FileText();
        TearDown();
    }
}

// Each side is checked on its own: 639 x 480 fails by its width and 800 x 479 by its height, while
// exactly 640 x 480 runs.
TEST_F(AppTest, ScreenSmallerThan640By480EndsWithAMessage)
{
    struct {
        int width;
        int height;
        bool runs;
    } cases[] = {{640, 480, true}, {639, 480, false}, {800, 479, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(Start({}, c.width, c.height), c.runs);
        if (c.runs) {
            EXPECT_TRUE(screen->MessageBoxes().empty());
            EXPECT_NE(app->m_pMainWnd, nullptr);
        } else {
            // Must stop the test on failure, as the lines below take the first element.
            ASSERT_EQ(screen->MessageBoxes().size(), 1u);
            EXPECT_EQ(screen->MessageBoxes()[0].text, "Set your display resolution to 640x480 or higher.");
            EXPECT_EQ(screen->MessageBoxes()[0].type, MB_OK);
            EXPECT_EQ(app->m_pMainWnd, nullptr);
        }
        TearDown();
    }
}

// Started in full screen, the keys reach the picture view at once: Escape returns to the
// window although no pane has been clicked yet.
TEST_F(AppTest, FullScreenFromTheCommandLineTakesKeysAtOnce)
{
    StartWithPictures(2, {"viewmode", "fullscreen"});
    // If the start had ended up in a window, the check after Escape would pass without proving
    // anything.
    ASSERT_EQ(Frame().m_bWindowed, 0);
    Key(VK_ESCAPE);
    EXPECT_EQ(Frame().m_bWindowed, 1);
}

// A folder named by its own path: the first picture is on the screen before the tree opens the
// levels down to the folder, which it then selects, as at any start.
TEST_F(AppTest, APathIsSelectedInTheTreeOnceItsPictureIsShown)
{
    WritePictures(3);
    // Set before the start, so that the trace covers it from the beginning.
    setenv("TAVILON_DEBUG", "start,tree", 1);
    testing::internal::CaptureStderr();
    // Kept for later instead of asserted here: leaving the test at this point would keep the
    // capture going and the variable set.
    const bool started = Start({"path", "$DIR"});
    const std::string trace = testing::internal::GetCapturedStderr();
    unsetenv("TAVILON_DEBUG");
    // Called again once the variable is gone, so that tracing does not run on into later tests.
    StartTrace();
    ASSERT_TRUE(started);
    const std::size_t decoded = trace.find("tavilon: start: first picture decode done");
    const std::size_t presented = trace.find("tavilon: start: first present");
    // The newline at the end keeps a longer path below the home folder from matching.
    const std::size_t homeOpened = trace.find(": " + home.path() + "\n");
    // A text that is not found gives the largest possible position. The present line needs no
    // check of its own, since that position would fail the comparison with homeOpened.
    ASSERT_NE(decoded, std::string::npos) << trace;
    ASSERT_NE(homeOpened, std::string::npos) << trace;
    EXPECT_LT(decoded, presented) << trace;
    EXPECT_LT(presented, homeOpened) << trace;
    EXPECT_EQ(Tree().m_pNamespace->GetTreePath(), "Home/Pics/");
    EXPECT_EQ(Frame().m_strFolder, Folder().c_str());
    EXPECT_EQ(Shown(), 1);
}
