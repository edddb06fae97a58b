#include "platform/files/Descriptor.h"

#include "platform/files/Temporaries.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileIdentity IdentityFrom(const struct stat& info)
{
    FileIdentity identity;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return identity;
}

// Removes a file and keeps errno, which tells why what made it failed.
void RemoveKeepingError(const std::string& path)
{
    int error = errno;
    unlink(path.c_str());
    errno = error;
}

// Flushes a folder, so that a name made or changed in it lasts.
void SyncFolder(const std::string& folder)
{
    Descriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid())
        fsync(directory.get());
}

}

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        close(m_fd);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = other.Release();
    }
    return *this;
}

bool Descriptor::Close() { return close(Release()) == 0; }

int Descriptor::Release()
{
    int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool IdentityOf(const char* path, FileIdentity& identity)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return false;
    identity = IdentityFrom(info);
    return true;
}

Descriptor OpenRegularFile(const char* path, OpenFor purpose, struct stat* status, int folder)
{
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    if (purpose == OpenFor::readingNoLinks)
        flags |= O_NOFOLLOW;
    if (purpose == OpenFor::locking)
        flags = O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC;
    Descriptor file(openat(folder >= 0 ? folder : AT_FDCWD, path, flags, 0600));
    if (!file.valid())
        return file;
    struct stat own;
    struct stat& info = status ? *status : own;
    if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        file = Descriptor();
        errno = EINVAL;
    }
    return file;
}

std::FILE* OpenRegularStream(const char* path, FileIdentity* identity)
{
    struct stat info;
    Descriptor file = OpenRegularFile(path, OpenFor::reading, &info);
    // A regular file never blocks; the stream reads as usual from here on.
    if (!file.valid() || fcntl(file.get(), F_SETFL, 0) != 0)
        return nullptr;
    std::FILE* stream = fdopen(file.get(), "rb");
    if (!stream)
        return nullptr;
    file.Release();
    if (identity)
        *identity = IdentityFrom(info);
    return stream;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    for (std::size_t done = 0; done < size;) {
        ssize_t written = write(fd, data + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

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

AtomicFile::AtomicFile(Descriptor temporary, std::string path) : m_file(std::move(temporary)), m_path(std::move(path))
{
    // The lock belongs to the open file, which this second descriptor keeps open after the
    // first is closed, until the temporary is in place or gone.
    m_lock = Descriptor(dup(m_file.get()));
    if (m_lock.valid() && !LockTemporary(m_lock.get()))
        m_lock = Descriptor();
}

AtomicFile::~AtomicFile()
{
    if (!m_path.empty())
        RemoveKeepingError(m_path);
}

bool AtomicFile::PutInPlace(const char* target, bool replace)
{
    if (fsync(m_file.get()) != 0 || !m_file.Close())
        return false;
    if (!(replace ? rename(m_path.c_str(), target) == 0 : RenameWithoutReplacing(m_path.c_str(), target)))
        return false;
    m_path.clear();
    // The rename itself lasts only once the folder is flushed.
    SyncFolder(FolderOf(target));
    return true;
}
