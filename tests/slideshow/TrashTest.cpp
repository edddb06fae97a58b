// Deleting to the desktop's trash, and the second question when no trash can take the file.
#include "tests/support/app/AppTest.h"

#include "platform/files/Trash.h"
#include "platform/window/MessageBox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {
namespace fs = std::filesystem;

// Every test of this program trashes into a home of its own, never the user's. The trash's
// library reads the variables once per process, at its first trashing, so they are set and a
// file is trashed before the first test: each test's own HOME is gone after it.
class TrashHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_home = std::make_unique<TempDir>();
        setenv("HOME", m_home->path().c_str(), 1);
        setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
        MoveToTrash(m_home->WriteFile("first").c_str());
    }
    void TearDown() override { m_home.reset(); }

    static std::string DataHome() { return *m_home / "data"; }

private:
    static inline std::unique_ptr<TempDir> m_home;
};
[[maybe_unused]] ::testing::Environment* const kTrashHome = ::testing::AddGlobalTestEnvironment(new TrashHome);

class TrashTest : public AppTest {
protected:
    void SetUp() override { fs::remove_all(Trash()); }
    static std::string Trash() { return TrashHome::DataHome() + "/Trash"; }

    // Starts on three pictures with the second one shown, answers the questions in turn and
    // presses Delete.
    void DeleteSecond(const std::vector<int>& answers)
    {
        StartWithPictures(3);
        Key(VK_SPACE);
        for (int answer : answers)
            screen->QueueMessageBoxAnswer(answer);
        Key(VK_DELETE);
    }
};
}

TEST_F(TrashTest, DeleteMovesThePictureToTheTrash)
{
    DeleteSecond({IDYES});
    const std::string path = PicturePath(2);
    ASSERT_EQ(screen->MessageBoxes().size(), 1u);
    EXPECT_EQ(screen->MessageBoxes()[0].text, "Are you sure to remove\n\"" + path + "\" ?");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Frame().m_nCount, 2);
    EXPECT_EQ(Shown(), 3);

    EXPECT_TRUE(fs::exists(Trash() + "/files/p002.jpg"));
    const std::string info = ReadWholeFile(Trash() + "/info/p002.jpg.trashinfo");
    EXPECT_TRUE(std::regex_search(info, std::regex("^\\[Trash Info\\]\nPath=" + path +
                                                   "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
        << info;
}

// A file in place of the trash folder: the trash cannot be made.
TEST_F(TrashTest, NoTrashAsksWhetherToDeleteForGood)
{
    struct {
        const char* name;
        int answer;
        bool kept;
    } cases[] = {{"no keeps the picture", IDNO, true}, {"yes deletes it for good", IDYES, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(TrashHome::DataHome());
        std::ofstream(Trash()).put('x');
        DeleteSecond({IDYES, c.answer});
        const std::string path = PicturePath(2);
        ASSERT_EQ(screen->MessageBoxes().size(), 2u);
        EXPECT_EQ(screen->MessageBoxes()[1].text,
                  "File \"" + path + "\" could not be moved to the trash.\nDelete it for good?");
        EXPECT_EQ(screen->MessageBoxes()[1].type, MB_ICONEXCLAMATION | MB_YESNO | MB_DEFBUTTON2);
        EXPECT_EQ(fs::exists(path), c.kept);
        EXPECT_EQ(Frame().m_nCount, c.kept ? 3 : 2);
        EXPECT_EQ(Shown(), c.kept ? 2 : 3);
        EXPECT_TRUE(fs::is_regular_file(Trash()));
        TearDown();
        fs::remove(Trash());
    }
}

// Delete, Enter, Enter, as a user hurries through the questions: the first one's Yes, the
// second one's No.
TEST_F(TrashTest, EnterKeepsThePictureThatNoTrashCanTake)
{
    fs::create_directories(TrashHome::DataHome());
    std::ofstream(Trash()).put('x');
    makeScreen = [](int width, int height) { return std::make_unique<DrawnBoxScreen>(width, height); };
    StartWithPictures(3);
    Key(VK_SPACE);
    screen->Key(VK_DELETE);
    screen->Key(VK_RETURN);
    screen->Key(VK_RETURN);
    Pump();
    EXPECT_TRUE(fs::exists(PicturePath(2)));
    EXPECT_EQ(Frame().m_nCount, 3);
    EXPECT_EQ(Shown(), 2);
    TearDown();
    fs::remove(Trash());
}

TEST_F(TrashTest, UseTrashZeroDeletesForGood)
{
    WriteSettings("\"UseTrash\"=dword:00000000\n");
    DeleteSecond({IDYES});
    EXPECT_EQ(screen->MessageBoxes().size(), 1u);
    EXPECT_FALSE(fs::exists(PicturePath(2)));
    EXPECT_EQ(Frame().m_nCount, 2);
    EXPECT_FALSE(fs::exists(Trash()));
}
