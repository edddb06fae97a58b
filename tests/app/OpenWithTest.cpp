// Folders and pictures named on the command line on their own, as a file manager passes
// them, and the words that answer without starting: --help and --version.
#include "tests/support/app/AppTest.h"

#include "strip/PreView.h"

#include <fstream>

namespace {
struct OpenCase {
    const char* name;
    std::vector<std::string> words;  // "$DIR" at the start of a word stands for the picture folder
    int count;
    int shown;      // number of the picture shown, 0 for none
    bool reported;  // one line on standard error
    int windowed = 1;
    bool autoShow = false;
};

const OpenCase kOpen[] = {
    {"a folder", {"$DIR"}, 3, 1, false},
    {"a picture", {"$DIR/p002.jpg"}, 3, 2, false},
    {"a picture after the view mode's value", {"viewmode", "fullscreen", "$DIR/p003.jpg"}, 3, 3, false, 0},
    {"the last word wins over path", {"path", "$DIR", "$DIR/p003.jpg"}, 3, 3, false},
    {"path wins when it comes last", {"$DIR/p003.jpg", "path", "$DIR"}, 3, 1, false},
    {"a missing folder", {"$DIR/missing"}, 0, 0, true},
    {"a missing picture", {"$DIR/missing.jpg"}, 0, 0, true},
    {"a file that is no picture", {"$DIR/notes.txt"}, 0, 0, true},
    {"path to nowhere", {"path", "$DIR/missing"}, 0, 0, true},
    {"path to a picture keeps its meaning", {"path", "$DIR/p002.jpg"}, 0, 0, true},
    {"path autoshow names a folder and starts the show", {"path", "autoshow"}, 0, 0, true, 1, true},
    {"path takes the tree's path of a folder", {"path", "Home/Pics/"}, 3, 1, false},
    {"a tree path of its own", {"Home/Pics/"}, 3, 1, false},
};

class OpenWithTest : public AppTest {
protected:
    std::vector<std::string> Words(const std::vector<std::string>& words) const
    {
        std::vector<std::string> expanded;
        for (const std::string& word : words)
            expanded.push_back(word.rfind("$DIR", 0) == 0 ? Folder() + word.substr(4) : word);
        return expanded;
    }
};
}

TEST_F(OpenWithTest, WordsOfTheirOwnOpenFoldersAndPictures)
{
    WritePictures(3);
    std::ofstream(Folder() + "/notes.txt") << "no picture";
    for (const OpenCase& c : kOpen) {
        SCOPED_TRACE(c.name);
        WriteSettings();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Start(Words(c.words)));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Frame().m_nCount, c.count);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Frame().m_nCurrent, c.shown > 0 ? c.shown - 1 : 0);
        EXPECT_EQ(Frame().m_bWindowed, c.windowed);
        EXPECT_EQ(Frame().m_bAutoShow, c.autoShow);
        if (c.reported) {
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
            EXPECT_NE(errors.find(Words({c.words.back()})[0]), std::string::npos) << errors;
        } else {
            EXPECT_EQ(errors, "");
        }
        TearDown();
    }
}

// In a folder of more pictures than the strip shows, the frame goes where stepping from the
// first picture would have brought it: up to the middle cell, with the previews scrolled.
TEST_F(OpenWithTest, PictureInALongFolderHasTheStripsFrame)
{
    WritePictures(12);
    struct {
        int picture;
        int cell;
    } cases[] = {{2, 1}, {10, 3}, {12, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        WriteSettings();
        ASSERT_TRUE(Start({PicturePath(c.picture)}));
        const CPreView& strip = *Frame().m_pPreView;
        ASSERT_LT(strip.m_nVisibleCells, 12);
        ASSERT_EQ(strip.m_nMiddleCell, 3);
        EXPECT_EQ(Shown(), c.picture);
        EXPECT_EQ(Frame().m_nCurrent, c.picture - 1);
        EXPECT_EQ(strip.m_nCurCell, c.cell);
        EXPECT_EQ(IndexInCell(c.cell), c.picture - 1);
        // The next step goes on from there.
        Key(VK_SPACE);
        EXPECT_EQ(Shown(), c.picture % 12 + 1);
        TearDown();
    }
}

TEST_F(OpenWithTest, HelpAndVersionAnswerWithoutAWindow)
{
    enum Answer { Help, Version, Neither };
    struct {
        std::vector<std::string> words;
        Answer answer;
    } cases[] = {
        {{"--help"}, Help},
        {{"-h"}, Help},
        {{"-HELP"}, Help},
        {{"/help"}, Help},
        {{"--H"}, Help},
        {{"path", "--help"}, Help},
        {{"--version"}, Version},
        {{"-version"}, Version},
        {{"--VERSION"}, Version},
        {{"/version"}, Version},
        {{"/Version"}, Version},
        {{"viewmode", "fullscreen", "--version", "--help"}, Version},
        // Without a dash they name folders, and "/h" is a folder's path.
        {{"help"}, Neither},
        {{"version"}, Neither},
        {{"/h"}, Neither},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.back());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Start(c.words), c.answer == Neither);
        const std::string out = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        if (c.answer == Help) {
            EXPECT_EQ(out.rfind("  tavilon [FOLDER | PICTURE]", 0), 0u) << out;
            EXPECT_NE(out.find("\n  Alt+F4\n"), std::string::npos) << out;
        } else if (c.answer == Version) {
            EXPECT_EQ(out, "Tavilon 1.3\n");
        } else {
            EXPECT_EQ(out, "");
        }
        EXPECT_EQ(app->m_pMainWnd == nullptr, c.answer != Neither);
        EXPECT_TRUE(screen->MessageBoxes().empty());
        TearDown();
    }
}
