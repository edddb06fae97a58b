/*
 * Checks removing, copying and moving against real files in temporary folders, by return value,
 * content, modification time and the names left in the folder. Moves run within one file system
 * and, where /dev/shm is a second one, across two. The last test stages a race: a watcher thread
 * waits for the hidden temporary file of a running copy, then changes the source or target, and
 * the outcome counts only if that happened before the temporary file was gone.
 */
#include "platform/files/CopyMove.h"
#include "platform/files/File.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

std::time_t ModifiedAt(const std::string& path)
{
    // Zeroed first, so a file that cannot be read gives time 0 instead of a random value.
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtime;
}

void SetModified(const std::string& path, std::time_t when)
{
    utimbuf times{when, when};
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

// A fresh folder on a file system other than that of a temporary folder, removed at the end;
// its path is empty when the machine has only one.
class ForeignFolder {
public:
    explicit ForeignFolder(const TempDir& beside)
    {
        static int counter = 0;
        struct stat a {}, b {};
        // Equal device numbers mean the same file system. Then, or when either folder cannot be
        // examined, the path stays empty, and callers must check for that before using it.
        if (stat("/dev/shm", &b) != 0 || stat(beside.path().c_str(), &a) != 0 || a.st_dev == b.st_dev)
            return;
        // The process number keeps parallel test runs apart, the counter the folders within one
        // run.
        m_path = "/dev/shm/tavilon-move-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        fs::create_directory(m_path);
    }
    ~ForeignFolder()
    {
        if (!m_path.empty())
            fs::remove_all(m_path);
    }
    ForeignFolder(const ForeignFolder&) = delete;
    ForeignFolder& operator=(const ForeignFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Runs an action on a thread of its own as soon as a hidden temporary file appears in a
// folder, and tells whether the temporary was still there once the action was done, that is,
// whether the action fell into the copy.
class OnTemporaryFile {
public:
    OnTemporaryFile(const std::string& folder, std::function<void()> action)
        : m_notify(inotify_init1(IN_CLOEXEC)), m_stop(eventfd(0, EFD_CLOEXEC))
    {
        // The watch is in place before the constructor returns, so a temporary file made right
        // afterwards cannot be missed; events wait in the descriptor until the thread reads them.
        inotify_add_watch(m_notify, folder.c_str(), IN_CREATE);
        m_thread = std::thread([this, folder, action = std::move(action)] { Watch(folder, action); });
    }
    ~OnTemporaryFile()
    {
        // The thread has to be joined before the descriptors it polls are closed, and before its
        // std::thread is destroyed, which would end the program if it were still joinable.
        Finish();
        close(m_notify);
        close(m_stop);
    }
    OnTemporaryFile(const OnTemporaryFile&) = delete;
    OnTemporaryFile& operator=(const OnTemporaryFile&) = delete;

    // Called once the operation has returned: stops watching; true when the action was done
    // while the temporary file was still there.
    bool Finish()
    {
        // The test calls this and the destructor calls it again; the second time there is no
        // thread left to stop.
        if (m_thread.joinable()) {
            std::uint64_t one = 1;
            // If the wake-up cannot be written, the join below could wait forever, so the program
            // ends instead.
            if (write(m_stop, &one, sizeof one) != sizeof one)
                std::abort();
            m_thread.join();
        }
        // Read after the join, which makes the thread's last write visible without a lock or an
        // atomic.
        return m_actedDuringCopy;
    }

private:
    void Watch(const std::string& folder, const std::function<void()>& action)
    {
        // The events are read in place through a cast, so the buffer needs their alignment.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{m_notify, POLLIN, 0}, {m_stop, POLLIN, 0}};
            // The stop signal goes first: when both descriptors are ready, the operation has
            // already returned and acting would be too late.
            if (poll(fds, 2, -1) < 0 || fds[1].revents)
                return;
            ssize_t got = read(m_notify, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Records vary in length: a fixed header, then len bytes of name. Stepping on
                // before the test below keeps its continue from looping on the same record.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // A name without a leading dot is another file, such as the target itself.
                if (event->len == 0 || event->name[0] != '.')
                    continue;
                action();
                // Checked after the action: if the temporary file is already gone, the copy may
                // have finished first and the try proves nothing. The thread then ends, so the
                // action runs at most once.
                m_actedDuringCopy = Exists(folder + "/" + event->name);
                return;
            }
        }
    }

    int m_notify;
    int m_stop;
    bool m_actedDuringCopy = false;
    std::thread m_thread;
};

}

TEST(FileRemove, UnlinksAFileAndThrowsWhenItCannot)
{
    TempDir dir;
    std::string file = dir.WriteFile("a.jpg", "x");
    CFile::Remove(file.c_str());
    EXPECT_FALSE(Exists(file));

    try {
        CFile::Remove(file.c_str());
        // Reached only when nothing was thrown; without it the test would pass in silence.
        ADD_FAILURE() << "removing a missing file succeeded";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, file.c_str());
    }

    // The picture-like name must not matter: a folder is refused and stays.
    std::string folder = dir.MakeDir("folder.jpg");
    EXPECT_THROW(CFile::Remove(folder.c_str()), CFileException);
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(CopyFile, CopiesContentAndTimesAndReplacesOnlyWhenAllowed)
{
    TempDir dir;
    std::string source = dir.WriteFile("a.jpg", "new picture");
    // A fixed time in the past, so that a copy stamped with the current time cannot match by
    // chance.
    SetModified(source, 1300000000);
    std::string target = dir / "b.jpg";

    // TRUE forbids replacing. It succeeds here because no target exists yet, and fails below once
    // b.jpg is there.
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
    // Nobody writes to this fifo, so an ordinary blocking open for reading would hang the test.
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
        // Replacing is allowed in each case, so the target survives only if it is left alone until
        // the copy is complete. The last source can be opened, but reading fails at once because
        // nothing is mapped at address 0.
        EXPECT_FALSE(CopyFileA(c.source.c_str(), target.c_str(), FALSE)) << c.what;
        EXPECT_EQ(ReadWholeFile(target), "keep me") << c.what;
        EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"target.jpg", "fifo.jpg", "folder.jpg"})) << c.what;
    }

    std::string source = dir.WriteFile("a.jpg", "x");
    // Now the target is at fault: first its folder is missing, then its name belongs to a folder,
    // which must not be replaced.
    EXPECT_FALSE(CopyFileA(source.c_str(), (dir / "no/such/folder/a.jpg").c_str(), FALSE));
    EXPECT_FALSE(CopyFileA(source.c_str(), (dir / "folder.jpg").c_str(), FALSE));
    EXPECT_TRUE(fs::is_directory(dir / "folder.jpg"));
}

// Moving within one file system and, where the machine has a second one, across.
class MoveFile : public testing::TestWithParam<bool> {};

TEST_P(MoveFile, MovesButNeverReplacesAnExistingTarget)
{
    TempDir from;
    ForeignFolder foreign(from);
    if (GetParam() && foreign.path().empty())
        GTEST_SKIP() << "no second file system";
    // Within one file system the target folder is made inside the source's own temporary folder.
    std::string to = GetParam() ? foreign.path() : from.MakeDir("to");

    std::string source = from.WriteFile("a.jpg", "picture");
    SetModified(source, 1300000000);
    std::string target = to + "/a.jpg";
    EXPECT_TRUE(MoveFileA(source.c_str(), target.c_str()));
    EXPECT_FALSE(Exists(source));
    EXPECT_EQ(ReadWholeFile(target), "picture");
    // The time must survive across file systems too, where a plain rename is impossible and the
    // content has to be copied.
    EXPECT_EQ(ModifiedAt(target), 1300000000);

    source = from.WriteFile("a.jpg", "another picture");
    // The target from the first move is still there, so the move is refused and both files keep
    // their content.
    EXPECT_FALSE(MoveFileA(source.c_str(), target.c_str()));
    EXPECT_EQ(ReadWholeFile(source), "another picture");
    EXPECT_EQ(ReadWholeFile(target), "picture");
    EXPECT_EQ(NamesIn(to), std::set<std::string>{"a.jpg"});

    EXPECT_FALSE(MoveFileA((from / "missing.jpg").c_str(), (to + "/b.jpg").c_str()));
    EXPECT_EQ(NamesIn(to), std::set<std::string>{"a.jpg"});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, MoveFile, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Across" : "Within"; });

// Another program removes the source or puts another file in its place while the picture is
// copied, across file systems for a move; nothing may be lost, nor may the other file go.
TEST(CopyAndMove, KeepEveryFileWhenTheSourceChangesDuringTheCopy)
{
    // What the other program does: deletes the source, renames another file onto it, or renames
    // that file onto the target.
    enum class Race { removed, replaced, targetTaken };
    enum class Holds { nothing, thePicture, theOther, somethingElse };
    struct Case {
        const char* what;
        bool move;
        Race race;
        // The expected return value. A move whose source was replaced reports failure although the
        // finished copy stays: the source then holds the other file and the target the picture.
        bool succeeds;
        Holds source;
        Holds target;
    } cases[] = {
        {"move, the source removed: the copy is the picture", true, Race::removed, true, Holds::nothing,
         Holds::thePicture},
        {"move, another file renamed onto the source: both stay", true, Race::replaced, false, Holds::theOther,
         Holds::thePicture},
        {"copy, the source removed", false, Race::removed, true, Holds::nothing, Holds::thePicture},
        {"copy, another file renamed onto the source", false, Race::replaced, true, Holds::theOther,
         Holds::thePicture},
        {"copy without replacing, a target made meanwhile", false, Race::targetTaken, false, Holds::thePicture,
         Holds::theOther},
    };
    for (const Case& c : cases) {
        TempDir from;
        ForeignFolder foreign(from);
        if (c.move && foreign.path().empty()) {
            std::printf("skipped without a second file system: %s\n", c.what);
            // Goes on with the next case instead of skipping the test, as the copy cases need no
            // second file system.
            continue;
        }
        std::string to = c.move ? foreign.path() : from.MakeDir("to");
        std::string source = from / "a.jpg";
        std::string other = from / "other.jpg";
        std::string target = to + "/a.jpg";
        // Large enough that the other program acts while the copy runs; larger on each try
        // where it came too late.
        bool staged = false;
        // Tries 4, 8, 16 and 32 MiB at most, and stops at the first size at which the action fell
        // into the copy.
        for (size_t size = 4u << 20; !staged && size <= 32u << 20; size *= 2) {
            // An earlier try may have left a target, which would make a move or a copy without
            // replacing fail for the wrong reason. Both source files are written anew as well.
            fs::remove(target);
            std::string picture(size, 'p');
            from.WriteFile("a.jpg", picture);
            from.WriteFile("other.jpg", "another picture");
            // Watches the target's folder, where the temporary file appears, and must exist before
            // the operation starts. The action runs on the watcher's thread and uses these locals
            // by reference, so the thread has to end before they do.
            OnTemporaryFile watcher(to, [&] {
                if (c.race == Race::removed)
                    fs::remove(source);
                else
                    fs::rename(other, c.race == Race::replaced ? source : target);
            });
            BOOL result = c.move ? MoveFileA(source.c_str(), target.c_str())
                                 : CopyFileA(source.c_str(), target.c_str(), c.race == Race::targetTaken);
            // Joins the thread first, so no file changes while the results are examined.
            staged = watcher.Finish();
            if (!staged)
                continue;
            auto holds = [&](const std::string& path) {
                if (!Exists(path))
                    return Holds::nothing;
                std::string bytes = ReadWholeFile(path);
                return bytes == picture ? Holds::thePicture : bytes == "another picture" ? Holds::theOther
                                                                   : Holds::somethingElse;
            };
            EXPECT_EQ(result, c.succeeds ? TRUE : FALSE) << c.what;
            EXPECT_EQ(holds(source), c.source) << c.what;
            EXPECT_EQ(holds(target), c.target) << c.what;
            EXPECT_EQ(NamesIn(to), std::set<std::string>{"a.jpg"}) << c.what;
        }
        // A race that never took place is a failure, not a silent pass.
        EXPECT_TRUE(staged) << c.what << ": the other program never acted during the copy";
    }
}
