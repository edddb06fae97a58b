#include "platform/files/Temporaries.h"

#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary this old whose writer holds no lock on it was left by a writer that was killed.
constexpr std::time_t kAbandonedAfter = 60;

}

bool LockTemporary(int fd)
{
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void RemoveAbandonedTemporaries(const std::string& folder, bool (*isTemporary)(std::string_view name))
{
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return;
    std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(directory)) {
        if (!isTemporary(entry->d_name))
            continue;
        int fd = openat(dirfd(directory), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status;
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && now - status.st_mtime >= kAbandonedAfter &&
            LockTemporary(fd)) {
            // Only the file examined, not one that took its name since.
            struct stat named;
            if (fstatat(dirfd(directory), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                named.st_dev == status.st_dev && named.st_ino == status.st_ino)
                unlinkat(dirfd(directory), entry->d_name, 0);
        }
        close(fd);
    }
    closedir(directory);
}
