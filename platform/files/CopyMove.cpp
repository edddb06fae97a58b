#include "platform/files/CopyMove.h"

#include "platform/files/Descriptor.h"
#include "platform/files/Temporaries.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A fifo is opened without waiting for a writer, and then refused as not a regular file.
int OpenRegularFile(const char* path, struct stat& st)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool CopyContents(int from, int to)
{
    std::vector<char> buffer(1 << 18);
    for (;;) {
        ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(to, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return false;
            done += put;
        }
    }
}

// Temporary copies are this prefix, the process number, a dash and a counter.
constexpr std::string_view kTemporaryPrefix = ".tavilon-";

bool IsTemporaryName(std::string_view name)
{
    if (!name.starts_with(kTemporaryPrefix))
        return false;
    name.remove_prefix(kTemporaryPrefix.size());
    size_t dash = name.find('-');
    auto isNumber = [](std::string_view digits) {
        return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && isNumber(name.substr(0, dash)) && isNumber(name.substr(dash + 1));
}

// Gives a file a new name unless that name is taken; errno tells why not.
bool RenameWithoutReplacing(const char* from, const char* to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // The file system cannot refuse to replace within a rename; a new hard link can.
    if (link(from, to) != 0)
        return false;
    unlink(from);
    return true;
}

void SyncFolder(const std::string& folder)
{
    Descriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        fsync(fd.get());
}

// A flushed copy of an open source in a new hidden file beside the target, removed again unless
// it is put into place. It is locked for as long as it is there: its times are the source's at
// once, so only the lock tells a copy into the folder from elsewhere that it is not abandoned.
class TemporaryCopy {
public:
    TemporaryCopy(int source, const struct stat& st, const std::string& target)
        : m_lock(-1)
    {
        static unsigned counter = 0;
        std::string folder = FolderOf(target);
        RemoveAbandonedTemporaries(folder, IsTemporaryName);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string temporary =
                folder + "/" + std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-" + std::to_string(++counter);
            Descriptor out(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777));
            if (out.get() < 0) {
                if (errno == EEXIST)
                    continue;
                return;
            }
            // The lock belongs to the open file, which this second descriptor keeps open after
            // the first is closed. Where the file system has no locks, a cleanup cannot take
            // one either and leaves the copy alone.
            m_lock = dup(out.get());
            if (m_lock >= 0)
                LockTemporary(m_lock);
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            if (CopyContents(source, out.get()) && futimens(out.get(), times) == 0 && fsync(out.get()) == 0 &&
                out.Close()) {
                m_path = temporary;
                return;
            }
            Remove(temporary);
            return;
        }
    }
    ~TemporaryCopy()
    {
        if (!m_path.empty())
            Remove(m_path);
        if (m_lock >= 0)
            close(m_lock);
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    bool Made() const { return !m_path.empty(); }

    // Gives the copy the target's name, replacing a file of that name only when allowed to.
    bool PutInPlace(const char* target, bool replace)
    {
        if (!(replace ? rename(m_path.c_str(), target) == 0 : RenameWithoutReplacing(m_path.c_str(), target)))
            return false;
        m_path.clear();
        return true;
    }

private:
    // Keeps errno, which tells why the copy failed.
    static void Remove(const std::string& path)
    {
        int error = errno;
        unlink(path.c_str());
        errno = error;
    }

    std::string m_path;
    int m_lock;
};

}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists)
{
    struct stat st;
    Descriptor source(OpenRegularFile(existingFileName, st));
    if (source.get() < 0)
        return FALSE;
    struct stat existing;
    if (failIfExists && lstat(newFileName, &existing) == 0) {
        errno = EEXIST;
        return FALSE;
    }
    TemporaryCopy copy(source.get(), st, newFileName);
    return copy.Made() && copy.PutInPlace(newFileName, !failIfExists);
}

BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName)
{
    if (RenameWithoutReplacing(existingFileName, newFileName))
        return TRUE;
    if (errno != EXDEV)
        return FALSE;

    struct stat st;
    Descriptor source(OpenRegularFile(existingFileName, st));
    if (source.get() < 0)
        return FALSE;
    TemporaryCopy copy(source.get(), st, newFileName);
    if (!copy.Made() || !copy.PutInPlace(newFileName, false))
        return FALSE;
    SyncFolder(FolderOf(newFileName));
    // While the copy was made, the source's name may have been removed or given to another
    // file: only the file that was copied may go, and a name that is gone leaves the picture
    // at the target, which is what was asked for.
    struct stat now;
    if (stat(existingFileName, &now) != 0)
        return errno == ENOENT || errno == ENOTDIR ? TRUE : FALSE;
    if (now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        errno = EEXIST;
        return FALSE;
    }
    if (unlink(existingFileName) != 0) {
        int error = errno;
        if (error == ENOENT)
            return TRUE;
        unlink(newFileName);
        errno = error;
        return FALSE;
    }
    return TRUE;
}
