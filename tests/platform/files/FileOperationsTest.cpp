#include "platform/files/CopyMove.h"
#include "platform/files/File.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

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

// A fresh folder on a file system other than that of a temporary folder, removed at the end;
// its path is empty when the machine has only one.
class ForeignFolder {
public:
    explicit ForeignFolder(const TempDir& beside)
    {
        static int counter = 0;
        struct stat a {
        }, b{};
        if (stat("/dev/shm", &b) != 0 || stat(beside.path().c_str(), &a) != 0 || a.st_dev == b.st_dev)
            return;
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
        inotify_add_watch(m_notify, folder.c_str(), IN_CREATE);
        m_thread = std::thread([this, folder, action = std::move(action)] { Watch(folder, action); });
    }
    ~OnTemporaryFile()
    {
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
        if (m_thread.joinable()) {
            std::uint64_t one = 1;
            if (write(m_stop, &one, sizeof one) != sizeof one)
                std::abort();
            m_thread.join();
        }
        return m_actedDuringCopy;
    }

private:
    void Watch(const std::string& folder, const std::function<void()>& action)
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{m_notify, POLLIN, 0}, {m_stop, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || fds[1].revents)
                return;
            ssize_t got = read(m_notify, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->len == 0 || event->name[0] != '.')
                    continue;
                action();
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

// A copy or move run in a child process, which is stopped as soon as a hidden file in the target
// folder, the operation's temporary, sees an event: IN_MODIFY, its first bytes are written;
// IN_ATTRIB, it has the source's times, so it is whole and is about to be put into place.
class CopyInChild {
public:
    CopyInChild(const std::string& folder, std::uint32_t event, const std::function<BOOL()>& operation)
    {
        int notify = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(notify, folder.c_str(), event);
        // The child's end of the pipe closes when it ends, also when that is before the event.
        int ended[2];
        if (pipe2(ended, O_CLOEXEC) != 0)
            std::abort();
        m_child = fork();
        if (m_child == 0) {
            close(ended[0]);
            _exit(operation() ? 0 : 1);
        }
        close(ended[1]);
        alignas(inotify_event) char buffer[4096];
        for (bool seen = false; !seen;) {
            pollfd fds[2] = {{notify, POLLIN, 0}, {ended[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || (fds[1].revents && !fds[0].revents))
                break;
            ssize_t got = read(notify, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got && !seen;) {
                const inotify_event* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                seen = e->len != 0 && e->name[0] == '.';
            }
        }
        kill(m_child, SIGSTOP);
        int status = 0;
        waitpid(m_child, &status, WUNTRACED);
        close(ended[0]);
        close(notify);
        if (!WIFSTOPPED(status)) {
            m_child = -1;
            return;
        }
        for (const std::string& name : NamesIn(folder))
            m_stoppedInTheCopy = m_stoppedInTheCopy || name.starts_with(".tavilon-");
    }
    ~CopyInChild() { Kill(); }
    CopyInChild(const CopyInChild&) = delete;
    CopyInChild& operator=(const CopyInChild&) = delete;

    // Whether the child was stopped while its temporary was there.
    bool StoppedInTheCopy() const { return m_stoppedInTheCopy; }
    void Kill()
    {
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
            m_child = -1;
        }
    }
    // Lets the child go on; true when the operation then succeeded.
    bool Resume()
    {
        int status = 0;
        if (m_child <= 0 || kill(m_child, SIGCONT) != 0 || waitpid(m_child, &status, 0) != m_child)
            return false;
        m_child = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_child = -1;
    bool m_stoppedInTheCopy = false;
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
    ForeignFolder foreign(from);
    if (GetParam() && foreign.path().empty())
        GTEST_SKIP() << "no second file system";
    std::string to = GetParam() ? foreign.path() : from.MakeDir("to");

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

// Another program removes the source or puts another file in its place while the picture is
// copied, across file systems for a move; nothing may be lost, nor may the other file go.
TEST(CopyAndMove, KeepEveryFileWhenTheSourceChangesDuringTheCopy)
{
    enum class Race { removed, replaced, targetTaken };
    enum class Holds { nothing, thePicture, theOther, somethingElse };
    struct Case {
        const char* what;
        bool move;
        Race race;
        bool succeeds;
        Holds source;
        Holds target;
    } cases[] = {
        {"move, the source removed: the copy is the picture", true, Race::removed, true, Holds::nothing,
         Holds::thePicture},
        {"move, another file renamed onto the source: both stay", true, Race::replaced, false, Holds::theOther,
         Holds::thePicture},
        {"copy, the source removed", false, Race::removed, true, Holds::nothing, Holds::thePicture},
        {"copy, another file renamed onto the source", false, Race::replaced, true, Holds::theOther, Holds::thePicture},
        {"copy without replacing, a target made meanwhile", false, Race::targetTaken, false, Holds::thePicture,
         Holds::theOther},
    };
    for (const Case& c : cases) {
        TempDir from;
        ForeignFolder foreign(from);
        if (c.move && foreign.path().empty()) {
            std::printf("skipped without a second file system: %s\n", c.what);
            continue;
        }
        std::string to = c.move ? foreign.path() : from.MakeDir("to");
        std::string source = from / "a.jpg";
        std::string other = from / "other.jpg";
        std::string target = to + "/a.jpg";
        // Large enough that the other program acts while the copy runs; larger on each try
        // where it came too late.
        bool staged = false;
        for (size_t size = 4u << 20; !staged && size <= 32u << 20; size *= 2) {
            fs::remove(target);
            std::string picture(size, 'p');
            from.WriteFile("a.jpg", picture);
            from.WriteFile("other.jpg", "another picture");
            OnTemporaryFile watcher(to, [&] {
                if (c.race == Race::removed)
                    fs::remove(source);
                else
                    fs::rename(other, c.race == Race::replaced ? source : target);
            });
            BOOL result = c.move ? MoveFileA(source.c_str(), target.c_str())
                                 : CopyFileA(source.c_str(), target.c_str(), c.race == Race::targetTaken);
            staged = watcher.Finish();
            if (!staged)
                continue;
            auto holds = [&](const std::string& path) {
                if (!Exists(path))
                    return Holds::nothing;
                std::string bytes = ReadWholeFile(path);
                return bytes == picture             ? Holds::thePicture
                       : bytes == "another picture" ? Holds::theOther
                                                    : Holds::somethingElse;
            };
            EXPECT_EQ(result, c.succeeds ? TRUE : FALSE) << c.what;
            EXPECT_EQ(holds(source), c.source) << c.what;
            EXPECT_EQ(holds(target), c.target) << c.what;
            EXPECT_EQ(NamesIn(to), std::set<std::string>{"a.jpg"}) << c.what;
        }
        EXPECT_TRUE(staged) << c.what << ": the other program never acted during the copy";
    }
}

// Copies killed while they wrote leave their hidden temporaries in the target folder; the next
// copy into that folder, or move across file systems, removes those, and only those.
TEST(CopyAndMove, RemoveTheTemporariesThatKilledCopiesLeftInTheTargetFolder)
{
    enum class Kind { file, lockedFile, folder };
    struct Case {
        const char* name;
        Kind kind;
        std::time_t age;
        bool removed;
    } cases[] = {
        {".tavilon-4242-1", Kind::file, 120, true},
        {".tavilon-4242-2", Kind::file, 0, false},          // its copy may have only just made it
        {".tavilon-4242-3", Kind::lockedFile, 120, false},  // its copy still runs
        {".tavilon-4242-4", Kind::folder, 120, false},
        // Names no copy makes.
        {".tavilon-4242", Kind::file, 120, false},
        {".tavilon-4242-", Kind::file, 120, false},
        {".tavilon--5", Kind::file, 120, false},
        {".tavilon-x-6", Kind::file, 120, false},
        {".tavilon-4242-7.jpg", Kind::file, 120, false},
        {"tavilon-4242-8", Kind::file, 120, false},
        {".settings.reg.a1B2c3", Kind::file, 120, false},
        {"p001.jpg", Kind::file, 120, false},
    };
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "move across file systems" : "copy");
        TempDir from;
        ForeignFolder foreign(from);
        if (move && foreign.path().empty()) {
            std::printf("skipped without a second file system: the move\n");
            continue;
        }
        const std::string to = move ? foreign.path() : from.MakeDir("to");
        const std::time_t now = std::time(nullptr);
        std::vector<int> locks;
        std::set<std::string> kept = {"a.jpg"};
        for (const Case& c : cases) {
            const std::string path = to + "/" + c.name;
            if (c.kind == Kind::folder)
                fs::create_directory(path);
            else
                std::ofstream{path};
            SetModified(path, now - c.age);
            if (c.kind == Kind::lockedFile) {
                // Another open file description, as another process has.
                locks.push_back(open(path.c_str(), O_RDONLY | O_CLOEXEC));
                ASSERT_EQ(flock(locks.back(), LOCK_EX), 0);
            }
            if (!c.removed)
                kept.insert(c.name);
        }

        const std::string source = from.WriteFile("a.jpg", "picture");
        const std::string target = to + "/a.jpg";
        EXPECT_TRUE(move ? MoveFileA(source.c_str(), target.c_str()) : CopyFileA(source.c_str(), target.c_str(), TRUE));
        for (int lock : locks)
            close(lock);
        EXPECT_EQ(ReadWholeFile(target), "picture");
        EXPECT_EQ(NamesIn(to), kept);
    }
}

// A copy, or a move across file systems, killed in the middle: the source stays whole, and the
// temporary it left goes with the next copy into that folder once it is a minute old.
TEST(CopyAndMove, TheTemporaryOfAKilledCopyGoesWithTheNextCopyIntoItsFolder)
{
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "move across file systems" : "copy");
        TempDir from;
        ForeignFolder foreign(from);
        if (move && foreign.path().empty()) {
            std::printf("skipped without a second file system: the move\n");
            continue;
        }
        const std::string to = move ? foreign.path() : from.MakeDir("to");
        const std::string source = from / "a.jpg";
        const std::string target = to + "/a.jpg";
        // Large enough that the kill falls into the copy; larger on each try where it came too late.
        bool killed = false;
        std::string picture;
        for (size_t size = 4u << 20; !killed && size <= 64u << 20; size *= 2) {
            fs::remove(target);
            picture.assign(size, 'p');
            from.WriteFile("a.jpg", picture);
            CopyInChild child(to, IN_MODIFY, [&] {
                return move ? MoveFileA(source.c_str(), target.c_str())
                            : CopyFileA(source.c_str(), target.c_str(), TRUE);
            });
            killed = child.StoppedInTheCopy();
            child.Kill();
        }
        ASSERT_TRUE(killed) << "the kill never fell into the copy";
        EXPECT_EQ(ReadWholeFile(source), picture);
        const std::time_t now = std::time(nullptr);
        for (const std::string& name : NamesIn(to))
            SetModified(to + "/" + name, now - 120);

        const std::string next = from.WriteFile("b.jpg", "next picture");
        EXPECT_TRUE(CopyFileA(next.c_str(), (to + "/b.jpg").c_str(), TRUE));
        EXPECT_EQ(NamesIn(to), std::set<std::string>{"b.jpg"});
    }
}

// Once written, a copy's temporary has the source's times, old at once, until it is put into
// place (the flush to a slow disk can take long): another copy into the folder meanwhile, from
// another process, leaves it alone.
TEST(CopyAndMove, AnotherCopyIntoTheFolderLeavesACopyUnderWayAlone)
{
    TempDir from;
    const std::string to = from.MakeDir("to");
    const std::string source = from / "a.jpg";
    const std::string target = to + "/a.jpg";
    const std::string other = from.WriteFile("b.jpg", "another picture");
    bool staged = false;
    // Larger on each try where the copy was in place before it could be stopped.
    for (size_t size = 1u << 20; !staged && size <= 32u << 20; size *= 2) {
        fs::remove(target);
        fs::remove(to + "/b.jpg");
        const std::string picture(size, 'p');
        from.WriteFile("a.jpg", picture);
        SetModified(source, 1300000000);
        CopyInChild child(to, IN_ATTRIB, [&] { return CopyFileA(source.c_str(), target.c_str(), TRUE); });
        staged = child.StoppedInTheCopy();
        if (!staged)
            continue;
        EXPECT_TRUE(CopyFileA(other.c_str(), (to + "/b.jpg").c_str(), TRUE));
        EXPECT_TRUE(child.Resume());
        EXPECT_EQ(ReadWholeFile(target), picture);
        EXPECT_EQ(NamesIn(to), (std::set<std::string>{"a.jpg", "b.jpg"}));
    }
    EXPECT_TRUE(staged) << "the copy was never stopped before it was in place";
}
