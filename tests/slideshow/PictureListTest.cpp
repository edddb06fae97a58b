#include "frame/MainFrame.h"
#include "platform/window/Screen.h"
#include "slideshow/FolderListing.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> ListOf(const CStringArray& pictures)
{
    std::vector<std::string> list;
    for (int i = 0; i < pictures.GetSize(); ++i)
        list.push_back(pictures[i].str());
    return list;
}
std::vector<std::string> ListOf(const CMainFrame& frame) { return ListOf(frame.m_Pictures); }

// A file system mounted on a folder for the life of the object; type null: a bind mount.
class Mount {
public:
    Mount(const std::string& source, const std::string& target, const char* type)
        : m_target(target),
          m_error(mount(source.c_str(), target.c_str(), type, type ? 0 : MS_BIND, nullptr) == 0 ? 0 : errno)
    {}
    ~Mount()
    {
        if (m_error == 0)
            umount2(m_target.c_str(), MNT_DETACH);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    int Error() const { return m_error; }

private:
    std::string m_target;
    int m_error;
};

// The process works in the folder for the life of the object.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) { std::filesystem::current_path(folder); }
    ~WorkingFolder() { std::filesystem::current_path(m_previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    const std::filesystem::path m_previous = std::filesystem::current_path();
};

// Removes a folder with everything in it through descriptors, as the paths below it may be
// too long for any call that takes a path.
void RemoveTree(int parent, const char* name)
{
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr) {
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        for (const std::string& inside : names)
            if (unlinkat(dirfd(dir), inside.c_str(), 0) != 0)
                RemoveTree(dirfd(dir), inside.c_str());
        closedir(dir);
    }
    unlinkat(parent, name, AT_REMOVEDIR);
}

// A frame whose settings live in a folder of the test's own, beside a picture folder.
class PictureList : public testing::Test {
protected:
    // The variable has to be set before the frame is constructed, or the frame could take its
    // settings from the user's own folder.
    PictureList()
    {
        setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
        m_frame = std::make_unique<CMainFrame>();
    }

    void Load(const std::string& folder, BOOL includeSubdirs)
    {
        m_frame->LoadFolder(folder.c_str(), includeSubdirs);
        // The list at rest: the count follows the array, the first picture is current.
        EXPECT_EQ(m_frame->m_nCount, m_frame->m_Pictures.GetSize());
        // The flag is compared with a truth value, so it must be exactly 0 or 1.
        EXPECT_EQ(m_frame->m_bHavePictures, m_frame->m_nCount != 0);
        EXPECT_EQ(m_frame->m_nCurrent, 0);
    }

    std::string In(const std::string& relative) const { return m_dir.path() + "/" + relative; }

    // Members are destroyed in reverse order: the frame goes first, while both folders still
    // exist.
    TempDir m_config;
    TempDir m_dir;
    std::unique_ptr<CMainFrame> m_frame;
};

}

TEST_F(PictureList, ListsJpegFilesByTheirExtensionAndRealName)
{
    for (const char* name : {"A.JPG", "b.Jpeg", "c.jpe", "d.jpg.txt", ".hidden.jpg", "e.jpg/inside.png"})
        m_dir.WriteFile(std::string("pics/") + name);
    ASSERT_EQ(mkfifo(In("pics/x.jpg").c_str(), 0644), 0);  // would block a reader
    ASSERT_EQ(symlink("gone.jpg", In("pics/dangling.jpg").c_str()), 0);
    ASSERT_EQ(symlink("A.JPG", In("pics/link.jpg").c_str()), 0);

    const std::string folder = In("pics");
    for (BOOL includeSubdirs : {FALSE, TRUE}) {
        Load(folder, includeSubdirs);
        EXPECT_EQ(ListOf(*m_frame),
                  (std::vector<std::string>{folder + "/A.JPG", folder + "/b.Jpeg", folder + "/link.jpg"}))
            << "includeSubdirs " << includeSubdirs;
    }
}

TEST_F(PictureList, SortsByTheLowerCasedPathWithTheRealBytesBreakingTies)
{
    // The dash (0x2D) sorts before the dot (0x2E), so b-1.jpg precedes both b files. Those two are
    // equal in lower case, and B (0x42) comes before b (0x62). Digits compare as characters, which
    // puts img10 ahead of img2.
    for (const char* name : {"img2.jpg", "Zebra.jpg", "b.jpg", "img10.jpg", "B.JPG", "b-1.jpg", "apple.jpg"})
        m_dir.WriteFile(std::string("pics/") + name);
    const std::string folder = In("pics");
    Load(folder, FALSE);
    std::vector<std::string> expected;
    for (const char* name : {"apple.jpg", "b-1.jpg", "B.JPG", "b.jpg", "img10.jpg", "img2.jpg", "Zebra.jpg"})
        expected.push_back(folder + "/" + name);
    EXPECT_EQ(ListOf(*m_frame), expected);
}

// The start folder is listed on a thread while the display opens; the list is the one the
// folder's own listing gives, in its order, and a listing begun for another folder is not used.
TEST_F(PictureList, AFolderListedAheadGivesTheListOfItsOwnListing)
{
    for (const char* name : {"img2.jpg", "Zebra.jpg", "b.jpg", "img10.jpg", "B.JPG", "b-1.jpg", "apple.jpg",
                             ".hidden.jpg", "notes.txt", "sub.jpg/inside.jpg", "\xC4\xFF bad.JPG", "~tilde.jpeg"})
        m_dir.WriteFile(std::string("pics/") + name);
    ASSERT_EQ(symlink("gone.jpg", In("pics/dangling.jpg").c_str()), 0);
    ASSERT_EQ(symlink("apple.jpg", In("pics/link.jpg").c_str()), 0);
    m_dir.MakeDir("other");
    const auto never = [] { return false; };

    for (const std::string& folder : {In("pics"), In("pics/")}) {
        Load(folder, FALSE);
        const std::vector<std::string> expected = ListOf(*m_frame);
        ASSERT_EQ(expected.size(), 10u);

        bool closed = false;
        ListingAhead::Begin(folder.c_str());
        EXPECT_FALSE(ListingAhead::Take(In("other").c_str(), never, closed));
        const std::optional<CStringArray> listed = ListingAhead::Take(folder.c_str(), never, closed);
        ASSERT_TRUE(listed);
        EXPECT_EQ(ListOf(*listed), expected) << folder;
        EXPECT_FALSE(ListingAhead::Take(folder.c_str(), never, closed)) << "taken once";
        EXPECT_FALSE(closed);

        ListingAhead::Begin(folder.c_str());
        Load(folder, FALSE);
        EXPECT_EQ(ListOf(*m_frame), expected) << folder;
        EXPECT_FALSE(ListingAhead::Take(folder.c_str(), never, closed)) << "the load took it";

        ListingAhead::Begin(In("other").c_str());
        Load(folder, FALSE);
        EXPECT_EQ(ListOf(*m_frame), expected) << folder;
        ListingAhead::Drop();
    }
}

TEST_F(PictureList, ScansSubfoldersIntoOneSortedListAndNeverLoops)
{
    for (const char* name : {"a.jpg", "b.jpg", "b/x.jpg", "b/c/Y.JPG", ".thumbs/t.jpg", ".hidden.jpg"})
        m_dir.WriteFile(std::string("pics/") + name);
    m_dir.MakeDir("pics/empty");
    // Links back up the tree end there.
    ASSERT_EQ(symlink("../..", In("pics/b/c/up").c_str()), 0);
    ASSERT_EQ(symlink(".", In("pics/b/c/self").c_str()), 0);
    ASSERT_EQ(mkfifo(In("pics/b/fifo.jpg").c_str(), 0644), 0);

    for (const std::string& folder : {In("pics"), In("pics/")}) {
        Load(folder, TRUE);
        const std::string dir = In("pics/");  // one separator, also when the folder ends in one
        EXPECT_EQ(ListOf(*m_frame),
                  (std::vector<std::string>{dir + "a.jpg", dir + "b.jpg", dir + "b/c/Y.JPG", dir + "b/x.jpg"}))
            << folder;
    }

    // Without subfolders only the folder's own pictures count.
    Load(In("pics/"), FALSE);
    EXPECT_EQ(ListOf(*m_frame), (std::vector<std::string>{In("pics/a.jpg"), In("pics/b.jpg")}));

    // A second way into b: whichever comes first in the listing, b is scanned once.
    ASSERT_EQ(symlink("b", In("pics/alias").c_str()), 0);
    Load(In("pics"), TRUE);
    EXPECT_EQ(m_frame->m_nCount, 4);
    EXPECT_EQ(WaitCursorDepth(), 0);  // the scan's wait cursor has ended
}

TEST_F(PictureList, EmptyOrMissingFoldersGiveAnEmptyListAndAnEmptyPathChangesNothing)
{
    m_dir.WriteFile("pics/a.jpg");
    m_dir.WriteFile("pics/b.jpg");
    m_dir.MakeDir("empty");
    m_dir.WriteFile("empty/notes.txt");

    for (BOOL includeSubdirs : {FALSE, TRUE}) {
        // The last entry is a path to a file, which is treated like a folder that cannot be
        // listed.
        for (const std::string& folder : {In("empty"), In("missing"), In("pics/a.jpg")}) {
            // Filling the list again each time proves that the next load emptied it.
            Load(In("pics"), includeSubdirs);
            ASSERT_EQ(m_frame->m_nCount, 2);
            Load(folder, includeSubdirs);
            EXPECT_TRUE(ListOf(*m_frame).empty()) << folder;
        }

        Load(In("pics"), includeSubdirs);
        // Moves off the first picture, since a reset to 0 would otherwise go unnoticed.
        m_frame->m_nCurrent = 1;
        m_frame->LoadFolder("", includeSubdirs);
        EXPECT_EQ(ListOf(*m_frame), (std::vector<std::string>{In("pics/a.jpg"), In("pics/b.jpg")}));
        EXPECT_EQ(m_frame->m_nCount, 2);
        EXPECT_EQ(m_frame->m_nCurrent, 1);
        EXPECT_TRUE(m_frame->m_bHavePictures);

        // Load itself expects the current index to be 0 again, after it was 1.
        Load(In("pics"), includeSubdirs);  // the same folder again starts at its first picture
    }
}

TEST_F(PictureList, KeepsLongPathsAndOddNamesByteForByte)
{
    const std::string deep = "pics/" + std::string(100, 'd') + "/" + std::string(100, 'e') + "/" +
                             std::string(100, 'f') + "/";
    const std::string names[] = {"100% sure %s.jpg", "quote\"'`.jpg", "with  blank .jpg", "\xC4\xFF bad utf8.JPG"};
    for (const std::string& name : names)
        m_dir.WriteFile(deep + name);
    const std::string folder = In(deep);
    ASSERT_GT(folder.size(), 255u);

    std::vector<std::string> expected;
    for (const std::string& name : names)
        expected.push_back(folder + name);
    Load(folder, FALSE);
    EXPECT_EQ(ListOf(*m_frame), expected);
    Load(In("pics"), TRUE);
    EXPECT_EQ(ListOf(*m_frame), expected);
}

// The kernel's own file systems are never entered, mounted in the tree or reached by a link:
// proc alone links to every process's working folder (which holds a picture here) and to the
// root. A memory file system holds files like any disk.
TEST_F(PictureList, RecursiveListingStaysOutOfTheKernelsFileSystems)
{
    m_dir.WriteFile("pics/a.jpg");
    m_dir.WriteFile("elsewhere/cwd.jpg");
    for (const char* name : {"proc", "sys", "bound", "ram"})
        m_dir.MakeDir(std::string("pics/") + name);
    const Mount proc("proc", In("pics/proc"), "proc");
    if (proc.Error() != 0)
        GTEST_SKIP() << "no file system can be mounted here: " << std::strerror(proc.Error());
    const Mount sys("sysfs", In("pics/sys"), "sysfs");
    const Mount bound("/proc", In("pics/bound"), nullptr);
    const Mount ram("tmpfs", In("pics/ram"), "tmpfs");
    ASSERT_EQ(sys.Error(), 0);
    ASSERT_EQ(bound.Error(), 0);
    ASSERT_EQ(ram.Error(), 0);
    m_dir.WriteFile("pics/ram/r.jpg");
    ASSERT_EQ(symlink("/proc/self", In("pics/self").c_str()), 0);
    const WorkingFolder working(In("elsewhere"));

    Load(In("pics"), TRUE);
    EXPECT_EQ(ListOf(*m_frame), (std::vector<std::string>{In("pics/a.jpg"), In("pics/ram/r.jpg")}));
    Load(In("pics/proc/self"), TRUE);
    EXPECT_TRUE(ListOf(*m_frame).empty());
}

// Nothing opens a path longer than the system's limit: a picture or a folder found there is
// left out and said once on standard error, and what lies within the limit is listed.
TEST_F(PictureList, PathsBeyondTheSystemsLimitAreReportedOnce)
{
    m_dir.WriteFile("pics/a.jpg");
    // Folders of long names down to where a few more bytes are left than a short name needs.
    const std::string level(200, 'd');
    std::string deep = In("pics");
    int fd = open(deep.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    while ((deep + "/" + level + "/").size() + 10 <= kLongestPath) {
        ASSERT_EQ(mkdirat(fd, level.c_str(), 0755), 0);
        const int below = openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = below;
        ASSERT_GE(fd, 0);
        deep += "/" + level;
    }
    const size_t room = kLongestPath - (deep.size() + 1);  // after the folder's separator
    const std::string tooLong = std::string(room + 1 - 4, 'p') + ".jpg";
    const std::string folderTooLong(room, 'f');  // with its separator one byte too many
    for (const std::string& name : {std::string("ok.jpg"), tooLong})
        close(openat(fd, name.c_str(), O_WRONLY | O_CREAT, 0644));
    ASSERT_EQ(mkdirat(fd, folderTooLong.c_str(), 0755), 0);
    const int inside = openat(fd, folderTooLong.c_str(), O_RDONLY | O_DIRECTORY);
    close(openat(inside, "x.jpg", O_WRONLY | O_CREAT, 0644));
    close(inside);
    close(fd);

    struct {
        std::string folder;
        BOOL includeSubdirs;
        std::vector<std::string> listed;
        std::vector<std::string> reported;
        bool ahead = false;
    } cases[] = {
        {In("pics"),
         TRUE,
         {In("pics/a.jpg"), deep + "/ok.jpg"},
         {deep + "/" + tooLong, deep + "/" + folderTooLong + "/"}},
        {deep, FALSE, {deep + "/ok.jpg"}, {deep + "/" + tooLong}},
        {deep, FALSE, {deep + "/ok.jpg"}, {deep + "/" + tooLong}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ahead ? "listed ahead" : c.includeSubdirs ? "with sub-folders" : "the folder alone");
        if (c.ahead)
            ListingAhead::Begin(c.folder.c_str());
        testing::internal::CaptureStderr();
        Load(c.folder, c.includeSubdirs);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ListOf(*m_frame), c.listed);
        EXPECT_EQ(static_cast<size_t>(std::count(errors.begin(), errors.end(), '\n')), c.reported.size()) << errors;
        for (const std::string& path : c.reported)
            EXPECT_NE(errors.find("\"" + path + "\""), std::string::npos) << errors;
    }
    const int pics = open(In("pics").c_str(), O_RDONLY | O_DIRECTORY);
    RemoveTree(pics, level.c_str());
    close(pics);
}
