/*
 * Clears a folder of temporaries whose writers are gone. RemoveAbandonedTemporaries puts each name
 * to the caller's test, then asks for age, a free lock and an unchanged identity before it
 * unlinks.
 */
#include "platform/files/Temporaries.h"

#include "platform/files/Descriptor.h"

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

bool IsMadeFrom(std::string_view name, std::string_view prefix)
{
    // mkstemp replaces its six X characters with as many letters or digits, so the length is
    // fixed.
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
        return false;
    for (char c : name.substr(prefix.size()))
        if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z'))
            return false;
    return true;
}

// Does not wait: a lock held through another open of the file gives false at once, which the
// removal takes as still being written.
bool LockTemporary(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

void RemoveAbandonedTemporaries(const std::string& folder, bool (*isTemporary)(std::string_view name))
{
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return;
    std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(directory)) {
        if (!isTemporary(entry->d_name))
            continue;
        struct stat status;
        Descriptor file = OpenRegularFile(entry->d_name, OpenFor::readingNoLinks, &status, dirfd(directory));
        // A modification time in the future makes the difference negative, so such a file stays.
        if (file.valid() && now - status.st_mtime >= kAbandonedAfter && LockTemporary(file.get())) {
            // Only the file examined, not one that took its name since.
            struct stat named;
            if (fstatat(dirfd(directory), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                named.st_dev == status.st_dev && named.st_ino == status.st_ino)
                unlinkat(dirfd(directory), entry->d_name, 0);
        }
    }
    closedir(directory);
}
