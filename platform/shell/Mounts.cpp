/*
 * Reads the system's mount table and tells from a mount's type whether a path is remote. The table
 * is read anew at each call of ReadMountTable, so a caller with many paths to check reads it once
 * and passes it to the lookups. A table that cannot be opened reads as empty, and then nothing
 * counts as remote.
 */
#include "platform/shell/Mounts.h"

#include "platform/shell/ShellHooks.h"

#include <fstream>
#include <sstream>

namespace {

std::string g_tableFile = "/proc/self/mounts";

// The table writes blanks, tabs, newlines and backslashes in names as \ and three octal digits.
std::string Unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // "My\040Disk" becomes "My Disk", as 040 is 4 * 8 = 32. A backslash without three octal
        // digits after it stays as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            int value = 0;
            bool octal = true;
            for (size_t k = 1; k <= 3; ++k) {
                char c = field[i + k];
                octal = octal && c >= '0' && c <= '7';
                value = value * 8 + (c - '0');
            }
            if (octal) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Whether mount point holds path, component by component.
bool Holds(const std::string& mountPoint, const std::string& path)
{
    // The root needs its own case: the test below would look for a slash at index 1 and miss
    // "/home".
    if (mountPoint == "/")
        return !path.empty() && path[0] == '/';
    // "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab".
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}

void SetMountTableFile(const char* path) { g_tableFile = path ? path : "/proc/self/mounts"; }

std::vector<MountPoint> ReadMountTable()
{
    std::vector<MountPoint> table;
    std::ifstream in(g_tableFile);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, path, type;
        if (fields >> source >> path >> type)
            table.push_back({Unescape(path), Unescape(type)});
    }
    return table;
}

bool IsRemoteType(std::string_view type)
{
    // The dot matters: "fuse.sshfs" is remote, "fuseblk" is not.
    return type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "9p" || type == "fuse" ||
           type.starts_with("fuse.");
}

bool OnRemoteMount(const std::vector<MountPoint>& table, const std::string& path)
{
    const MountPoint* best = nullptr;
    // The deepest mount wins, and >= lets a later mount on the same point win, since it covers the
    // earlier one.
    for (const MountPoint& mount : table)
        if (Holds(mount.path, path) && (!best || mount.path.size() >= best->path.size()))
            best = &mount;
    return best && IsRemoteType(best->type);
}

bool IsRemoteMountPoint(const std::vector<MountPoint>& table, const std::string& path)
{
    const MountPoint* last = nullptr;
    for (const MountPoint& mount : table)
        if (mount.path == path)
            last = &mount;
    return last && IsRemoteType(last->type);
}
