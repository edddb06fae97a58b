#include "platform/registry/SettingsFile.h"

#include "platform/files/Descriptor.h"
#include "platform/files/Temporaries.h"
#include "platform/core/Trace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Settings are a few hundred bytes; anything this large is not ours and is left alone.
constexpr size_t kLargestFile = 1 << 20;

// Temporary files are this prefix and the six characters mkostemp puts in.
constexpr std::string_view kTemporaryPrefix = ".settings.reg.";

enum class FileState { missing, read, failed };

FileState ReadWholeFile(const std::string& path, std::string& text, mode_t& mode)
{
    struct stat status;
    Descriptor file = OpenRegularFile(path.c_str(), OpenFor::reading, &status);
    if (!file.valid())
        return errno == ENOENT ? FileState::missing : FileState::failed;
    if (static_cast<unsigned long long>(status.st_size) > kLargestFile)
        return FileState::failed;
    mode = status.st_mode & 07777;
    text.clear();
    char buffer[8192];
    for (;;) {
        ssize_t got = read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FileState::failed;
        if (got == 0)
            return FileState::read;
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > kLargestFile)
            return FileState::failed;
    }
}

bool MakeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat status;
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsTemporaryName(std::string_view name) { return IsMadeFrom(name, kTemporaryPrefix); }

// Temporary file beside the settings file, flushed to disk, then renamed over it.
bool ReplaceFile(const std::string& path, const std::string& folder, const std::string& text, mode_t mode)
{
    std::string temporary = folder + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
    Descriptor made(mkostemp(temporary.data(), O_CLOEXEC));
    if (!made.valid())
        return false;
    AtomicFile file(std::move(made), temporary);
    return file.Locked() && fchmod(file.get(), mode) == 0 && WriteAll(file.get(), text.data(), text.size()) &&
           file.PutInPlace(path.c_str(), true);
}

bool UpdateLocked(const std::string& path, const std::string& folder, const std::function<void(RegistryText&)>& change)
{
    std::string text;
    mode_t mode = 0600;
    FileState state = ReadWholeFile(path, text, mode);
    if (state == FileState::failed)
        return false;
    RegistryText lines = RegistryText::Parse(text);
    change(lines);
    std::string changed = lines.Write();
    if (changed == text)
        return true;
    // A file the user made read-only stays as it is, although the folder would allow the rename.
    if (state == FileState::read && access(path.c_str(), W_OK) != 0)
        return false;
    if (changed.size() > kLargestFile)
        return false;
    return ReplaceFile(path, folder, changed, mode);
}

}  // namespace

std::string SettingsFilePath()
{
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && config[0] == '/') {
        base = config;
    } else if (home && home[0] == '/') {
        base = std::string(home) + "/.config";
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/') {
        base = std::string(user->pw_dir) + "/.config";
    } else {
        return "";
    }
    return base + "/tavilon/settings.reg";
}

std::optional<RegistryText> ReadSettingsFile()
{
    std::string path = SettingsFilePath();
    if (path.empty())
        return std::nullopt;
    std::string text;
    mode_t mode = 0;
    if (ReadWholeFile(path, text, mode) == FileState::failed)
        return std::nullopt;
    TraceStage("settings read");
    return RegistryText::Parse(text);
}

bool UpdateSettingsFile(const std::function<void(RegistryText&)>& change)
{
    std::string path = SettingsFilePath();
    if (path.empty())
        return false;
    std::string folder = path.substr(0, path.rfind('/'));
    if (!MakeFolders(folder))
        return false;
    // The lock lives in a file of its own: the settings file is replaced, so a lock on it
    // would be a lock on a file that is no longer there.
    Descriptor lock = OpenRegularFile((path + ".lock").c_str(), OpenFor::locking);
    if (!lock.valid())
        return false;
    while (flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    // A settings file that links elsewhere (a shared configuration, say) is replaced at its
    // target, so that the link stays.
    if (char* target = realpath(path.c_str(), nullptr)) {
        path = target;
        std::free(target);  // NOLINT(cppcoreguidelines-owning-memory): realpath's result is malloc'd
        folder = path.substr(0, path.rfind('/'));
    }
    RemoveAbandonedTemporaries(folder, IsTemporaryName);
    return UpdateLocked(path, folder, change);
}
