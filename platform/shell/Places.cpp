#include "platform/shell/Places.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// stat follows links, so a link to a folder counts as a folder; a path that cannot be looked up
// does not.
bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string Environment(const char* name)
{
    // getenv gives null for an unset name, which a std::string must not be built from; unset and
    // empty look alike to the callers.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The value of a line NAME="..." of user-dirs.dirs: "$HOME" at its start stands for the home
// folder, and anything but an absolute path is ignored.
std::string ParseUserDir(const std::string& value, const std::string& home)
{
    if (value.size() < 2 || value.front() != '"')
        return "";
    std::string text;
    for (size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
        // A backslash makes the next character literal, so an escaped quote does not end the
        // value.
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        text += value[i];
    }
    // substr(5) drops the five characters of "$HOME" and keeps the slash: "$HOME/Pictures" with
    // home "/home/u" gives "/home/u/Pictures".
    if (text == "$HOME" || text.starts_with("$HOME/"))
        return home + text.substr(5);
    return text.starts_with("/") ? text : "";
}

// The folder that user-dirs.dirs names for the key; without a line that names one (or
// without the file) the default folder of that name in the home folder.
std::string UserDir(const std::string& home, const std::string& key, const char* defaultName)
{
    std::string config = Environment("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/')
        config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line, found = home + "/" + defaultName;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size() + 1, key + "=") != 0)
            continue;
        if (std::string dir = ParseUserDir(line.substr(start + key.size() + 1), home); !dir.empty())
            found = dir;
    }
    return found;
}

std::string UserName()
{
    std::string name = Environment("USER");
    if (name.empty())
        if (const passwd* entry = getpwuid(getuid()))
            name = entry->pw_name;
    return name;
}

// A volume is mounted on a folder of /mnt, /media or /run/media, or of the user's own folder
// in the last two, where the desktop mounts removable disks; a mount deeper down is a part of
// a volume.
bool IsVolumeMountPoint(const std::string& path, const std::string& user)
{
    std::vector<std::string> folders{"/mnt/", "/media/", "/run/media/"};
    if (!user.empty()) {
        folders.push_back("/media/" + user + "/");
        folders.push_back("/run/media/" + user + "/");
    }
    for (const std::string& folder : folders)
        if (path.size() > folder.size() && path.starts_with(folder) &&
            path.find('/', folder.size()) == std::string::npos)
            return true;
    return false;
}

// The first volume of a name keeps it, and with it the tree paths stored for it.
std::string DistinctName(const std::string& name, const std::vector<ItemEntry>& entries)
{
    auto taken = [&](const std::string& candidate) {
        for (const ItemEntry& entry : entries)
            if (DisplayName({entry.kind, entry.flags, entry.text, entry.name}) == candidate)
                return true;
        return false;
    };
    std::string candidate = name;
    for (int number = 2; taken(candidate); ++number)
        candidate = name + " (" + std::to_string(number) + ")";
    return candidate;
}

}

BYTE RemoteFlag(const std::vector<MountPoint>& table, const std::string& path)
{
    // realpath allocates the result with malloc, hence free as the deleter. A path that cannot be
    // resolved gives null and so no remote flag.
    std::unique_ptr<char, decltype(&std::free)> canonical(realpath(path.c_str(), nullptr), &std::free);
    return canonical && OnRemoteMount(table, canonical.get()) ? kItemRemote : 0;
}

std::vector<ItemEntry> DesktopEntries()
{
    std::vector<ItemEntry> entries;
    std::vector<MountPoint> table = ReadMountTable();
    std::string home = Environment("HOME");
    bool haveHome = !home.empty() && IsDirectory(home);
    if (haveHome)
        entries.push_back({ItemKind::Home, RemoteFlag(table, home), home});
    if (!home.empty()) {
        struct UserFolder {
            const char* key;
            const char* defaultName;
            ItemKind kind;
        };
        for (auto [key, defaultName, kind] : {UserFolder{"XDG_DESKTOP_DIR", "Desktop", ItemKind::Desktop},
                                              UserFolder{"XDG_PICTURES_DIR", "Pictures", ItemKind::Pictures}}) {
            std::string dir = UserDir(home, key, defaultName);
            if (IsDirectory(dir) && !(haveHome && SameFile(dir, home)))
                entries.push_back({kind, RemoteFlag(table, dir), dir});
        }
    }
    entries.push_back({ItemKind::Computer, 0, ""});
    entries.push_back({ItemKind::Network, 0, ""});
    return entries;
}

std::vector<ItemEntry> ComputerEntries()
{
    std::vector<MountPoint> table = ReadMountTable();
    std::vector<ItemEntry> entries{{ItemKind::FileSystemRoot, RemoteFlag(table, "/"), "/"}};
    const std::string user = UserName();
    for (const MountPoint& mount : table) {
        if (!IsVolumeMountPoint(mount.path, user))
            continue;
        bool listed = false;
        for (const ItemEntry& entry : entries)
            listed = listed || entry.text == mount.path;
        if (!listed)
            entries.push_back({ItemKind::Volume, IsRemoteMountPoint(table, mount.path) ? kItemRemote : BYTE(0),
                               mount.path, DistinctName(mount.path.substr(mount.path.rfind('/') + 1), entries)});
    }
    return entries;
}

bool IsHidden(const char* name) { return name[0] == '.'; }

EntryType TypeOf(int folder, const char* name, unsigned char type)
{
    if (type == DT_DIR)
        return EntryType::Directory;
    // DT_UNKNOWN comes from file systems that do not report types in their listings, so it needs
    // the same lookup as a link.
    if (type != DT_LNK && type != DT_UNKNOWN)
        return EntryType::Other;
    struct stat st;
    bool link = type == DT_LNK;
    if (!link) {
        // Without following links, so that a link to a folder is not taken for the folder itself.
        if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryType::Other;
        if (S_ISDIR(st.st_mode))
            return EntryType::Directory;
        link = S_ISLNK(st.st_mode);
    }
    // This lookup follows the link; a broken one fails here and counts as Other.
    if (!link || fstatat(folder, name, &st, 0) != 0 || !S_ISDIR(st.st_mode))
        return EntryType::Other;
    return EntryType::LinkedDirectory;
}

// Read without a directory stream, which would allocate a buffer for each of the many folders
// that are only glanced at. The whole path is opened, as listing the folder would open it.
bool HasSubFolder(const std::string& path)
{
    int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    // The records are read in place as dirent64, so the buffer needs that type's alignment.
    alignas(dirent64) char buffer[4096];
    bool found = false;
    ssize_t size;
    // getdents64 gives 0 at the end and -1 on an error; both end the loop with what was found so
    // far.
    while (!found && (size = getdents64(folder, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < size && !found;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            // The hidden test also drops "." and "..", which are directories and would make every
            // folder seem to have a sub-folder.
            found = !IsHidden(entry->d_name) && TypeOf(folder, entry->d_name, entry->d_type) != EntryType::Other;
            at += entry->d_reclen;
        }
    }
    close(folder);
    return found;
}
