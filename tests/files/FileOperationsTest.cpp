#include "platform/files/CopyMove.h"
#include "platform/files/File.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

std::time_t ModifiedAt(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtime;
}

void SetModified(const std::string& path, std::time_t when)
{
    utimbuf times{when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

}

TEST(FileRemove, UnlinksAFileAndThrowsWhenItCannot)
{
    TempDir dir;
    std::string file = dir.WriteFile("a.jpg", "x");
    CFile::Remove(file.c_str());
    EXPECT_FALSE(Exists(file));

    try {
        CFile::Remove(file.c_str());
        ADD_FAILURE() << "removing a missing file succeeded";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, file.c_str());
    }

    std::string folder = dir.MakeDir("folder.jpg");
    EXPECT_THROW(CFile::Remove(folder.c_str()), CFileException);
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(CopyFile, CopiesContentAndTimesAndReplacesOnlyWhenAllowed)
{
    TempDir dir;
    std::string source = dir.WriteFile("a.jpg", "new picture");
    SetModified(source, 1300000000);
    std::string target = dir / "b.jpg";

    EXPECT_TRUE(CopyFileA(source.c_str(), target.c_str(), TRUE));
    EXPECT_EQ(ReadWholeFile(target), "new picture");
    EXPECT_EQ(ModifiedAt(target), 1300000000);

    dir.WriteFile("b.jpg", "old picture");
    EXPECT_FALSE(CopyFileA(source.c_str(), target.c_str(), TRUE));
    EXPECT_EQ(ReadWholeFile(target), "old picture");

    EXPECT_TRUE(CopyFileA(source.c_str(), target.c_str(), FALSE));
    EXPECT_EQ(ReadWholeFile(target), "new picture");
    EXPECT_EQ(ReadWholeFile(source), "new picture");
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"a.jpg", "b.jpg"}));
}

TEST(CopyFile, AFailedCopyLeavesTheExistingTargetAndNoTemporaryFile)
{
    TempDir dir;
    std::string target = dir.WriteFile("target.jpg", "keep me");
    std::string fifo = dir / "fifo.jpg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    dir.MakeDir("folder.jpg");

    struct Case {
        const char* what;
        std::string source;
    } cases[] = {
        {"missing source", dir / "missing.jpg"},
        {"a folder", dir / "folder.jpg"},
        {"a fifo, which must not block", fifo},
        {"reading fails after the copy has begun", "/proc/self/mem"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CopyFileA(c.source.c_str(), target.c_str(), FALSE)) << c.what;
        EXPECT_EQ(ReadWholeFile(target), "keep me") << c.what;
        EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"target.jpg", "fifo.jpg", "folder.jpg"})) << c.what;
    }

    std::string source = dir.WriteFile("a.jpg", "x");
    EXPECT_FALSE(CopyFileA(source.c_str(), (dir / "no/such/folder/a.jpg").c_str(), FALSE));
    EXPECT_FALSE(CopyFileA(source.c_str(), (dir / "folder.jpg").c_str(), FALSE));
    EXPECT_TRUE(fs::is_directory(dir / "folder.jpg"));
}

// Moving within one file system and, where the machine has a second one, across.
class MoveFile : public testing::TestWithParam<bool> {};

TEST_P(MoveFile, MovesButNeverReplacesAnExistingTarget)
{
    TempDir from;
    std::string other = "/dev/shm";
    if (GetParam()) {
        struct stat a {}, b {};
        if (stat(other.c_str(), &b) != 0 || stat(from.path().c_str(), &a) != 0 || a.st_dev == b.st_dev)
            GTEST_SKIP() << "no second file system";
    }
    std::string base = GetParam() ? other : from.path();
    std::string to = base + "/tavilon-move-" + std::to_string(getpid());
    fs::create_directory(to);
    struct Cleanup {
        std::string path;
        ~Cleanup() { fs::remove_all(path); }
    } cleanup{to};

    std::string source = from.WriteFile("a.jpg", "picture");
    SetModified(source, 1300000000);
    std::string target = to + "/a.jpg";
    EXPECT_TRUE(MoveFileA(source.c_str(), target.c_str()));
    EXPECT_FALSE(Exists(source));
    EXPECT_EQ(ReadWholeFile(target), "picture");
    EXPECT_EQ(ModifiedAt(target), 1300000000);

    source = from.WriteFile("a.jpg", "another picture");
    EXPECT_FALSE(MoveFileA(source.c_str(), target.c_str()));
    EXPECT_EQ(ReadWholeFile(source), "another picture");
    EXPECT_EQ(ReadWholeFile(target), "picture");
    EXPECT_EQ(NamesIn(to), std::set<std::string>{"a.jpg"});

    EXPECT_FALSE(MoveFileA((from / "missing.jpg").c_str(), (to + "/b.jpg").c_str()));
    EXPECT_EQ(NamesIn(to), std::set<std::string>{"a.jpg"});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, MoveFile, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Across" : "Within"; });
