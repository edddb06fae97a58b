/*
 * Checks the file-opening helpers against real files in a temporary folder: what they refuse and
 * with which errno, which file an open stream belongs to, and how a temporary file replaces its
 * target or disappears. Failures are reported through errno, so its value has to survive until the
 * caller reads it.
 */
#include "platform/files/Descriptor.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(OpenRegularFile, RefusesAtOnceWhatIsNoRegularFileAndTellsWhy)
{
    TempDir dir;
    std::string file = dir.WriteFile("a.jpg", "picture");
    ASSERT_EQ(mkfifo((dir / "fifo.jpg").c_str(), 0644), 0);  // would block a reader without a writer
    dir.MakeDir("folder.jpg");
    ASSERT_EQ(symlink(file.c_str(), (dir / "link.jpg").c_str()), 0);

    struct Case {
        const char* name;
        OpenFor purpose;
        int error;  // 0: opened
    } cases[] = {
        {"a.jpg", OpenFor::reading, 0},
        {"link.jpg", OpenFor::reading, 0},
        {"link.jpg", OpenFor::readingNoLinks, ELOOP},
        {"missing.jpg", OpenFor::reading, ENOENT},
        {"fifo.jpg", OpenFor::reading, EINVAL},
        {"fifo.jpg", OpenFor::locking, EINVAL},
        {"folder.jpg", OpenFor::reading, EINVAL},
        {"made.lock", OpenFor::locking, 0},
    };
    for (const Case& c : cases) {
        // Cleared so that an error left by the previous case cannot pass for this one.
        errno = 0;
        struct stat status {};
        Descriptor opened = OpenRegularFile((dir / c.name).c_str(), c.purpose, &status);
        EXPECT_EQ(opened.valid(), c.error == 0) << c.name;
        if (c.error != 0)
            EXPECT_EQ(errno, c.error) << c.name;
        else
            EXPECT_TRUE(S_ISREG(status.st_mode)) << c.name;
    }
    struct stat made {};
    ASSERT_EQ(stat((dir / "made.lock").c_str(), &made), 0);
    // Neither group nor others may have access to a lock file made here: 0600 & 0077 is 0, while
    // 0644 would leave 044.
    EXPECT_EQ(made.st_mode & 0077, 0u);

    // Relative to a folder descriptor, as a cleanup reads the entries of a folder.
    Descriptor folder(open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The bare name is looked up in the folder descriptor, not in the working directory.
    EXPECT_TRUE(OpenRegularFile("a.jpg", OpenFor::readingNoLinks, nullptr, folder.get()).valid());
    EXPECT_FALSE(OpenRegularFile("link.jpg", OpenFor::readingNoLinks, nullptr, folder.get()).valid());
}

TEST(OpenRegularStream, ReadsWithTheIdentityOfTheFileItOpened)
{
    TempDir dir;
    std::string path = dir.WriteFile("a.jpg", "picture");
    FileIdentity opened;
    std::FILE* stream = OpenRegularStream(path.c_str(), &opened);
    ASSERT_NE(stream, nullptr);
    // Reads on the stream must block normally, whatever flags were used to open it.
    EXPECT_EQ(fcntl(fileno(stream), F_GETFL) & O_NONBLOCK, 0);
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, stream), 7u);
    std::fclose(stream);

    FileIdentity named;
    ASSERT_TRUE(IdentityOf(path.c_str(), named));
    EXPECT_EQ(opened, named);
    EXPECT_EQ(opened.size, 7);

    // Another file under the same name is another version.
    dir.WriteFile("b.jpg", "picture");
    // Name, size and content are the same as before, so the identity has to tell the two files
    // apart by something else.
    ASSERT_EQ(rename((dir / "b.jpg").c_str(), path.c_str()), 0);
    ASSERT_TRUE(IdentityOf(path.c_str(), named));
    EXPECT_NE(opened, named);

    EXPECT_EQ(OpenRegularStream((dir / "missing.jpg").c_str()), nullptr);
}

TEST(AtomicFile, ATemporaryNotPutInPlaceGoesAndOneThatIsReplacesOnlyWhenAllowed)
{
    TempDir dir;
    std::string target = dir.WriteFile("settings", "old");
    // The temporary is made with O_EXCL under one fixed name, so the second call works only if the
    // first left nothing behind. The AtomicFile is destroyed on return, after PutInPlace has given
    // its result.
    auto write = [&](const std::string& text, bool replace) {
        std::string temporary = dir / ".temporary";
        AtomicFile file(Descriptor(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)), temporary);
        EXPECT_TRUE(file.Locked());
        EXPECT_TRUE(WriteAll(file.get(), text.data(), text.size()));
        return file.PutInPlace(target.c_str(), replace);
    };
    EXPECT_FALSE(write("refused", false));
    // Read after the destructor has run, so removing the temporary must not change errno.
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadWholeFile(target), "old");
    EXPECT_TRUE(write("new", true));
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"settings"}));
}

}
