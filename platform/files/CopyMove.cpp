#include "platform/files/CopyMove.h"

#include "platform/files/Descriptor.h"
#include "platform/files/Temporaries.h"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool CopyContents(int from, int to)
{
    std::vector<char> buffer(1 << 18);
    for (;;) {
        ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        if (!WriteAll(to, buffer.data(), static_cast<size_t>(got)))
            return false;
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

// A flushed copy of an open source in a new hidden file beside the target, removed again unless
// it is put into place. It is locked for as long as it is there: its times are the source's at
// once, so only the lock tells a copy into the folder from elsewhere that it is not abandoned.
class TemporaryCopy {
public:
    TemporaryCopy(int source, const struct stat& st, const std::string& target)
    {
        static unsigned counter = 0;
        std::string folder = FolderOf(target);
        RemoveAbandonedTemporaries(folder, IsTemporaryName);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string temporary = folder + "/" + std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-" +
                                    std::to_string(++counter);
            Descriptor out(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777));
            if (!out.valid()) {
                if (errno == EEXIST)
                    continue;
                return;
            }
            m_file.emplace(std::move(out), temporary);
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            if (!CopyContents(source, m_file->get()) || futimens(m_file->get(), times) != 0)
                m_file.reset();
            return;
        }
    }

    bool Made() const { return m_file.has_value(); }

    // Gives the copy the target's name, replacing a file of that name only when allowed to.
    bool PutInPlace(const char* target, bool replace) { return m_file->PutInPlace(target, replace); }

private:
    std::optional<AtomicFile> m_file;
};
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists)
{
    struct stat st;
    Descriptor source = OpenRegularFile(existingFileName, OpenFor::reading, &st);
    if (!source.valid())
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
    Descriptor source = OpenRegularFile(existingFileName, OpenFor::reading, &st);
    if (!source.valid())
        return FALSE;
    TemporaryCopy copy(source.get(), st, newFileName);
    if (!copy.Made() || !copy.PutInPlace(newFileName, false))
        return FALSE;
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
