/*
 * Reads the mount table and answers questions about the mounts in it. Each read opens the table
 * file again and returns a list in file order, which callers pass to the lookup functions, so
 * several questions can share one reading. Order matters, because a later mount on the same point
 * covers an earlier one. The lookups compare only strings, while collecting the kernel's devices
 * also asks the file system about each candidate mount point.
 */
#include "platform/shell/Mounts.h"

#include "platform/shell/ShellHooks.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

std::string g_tableFile = "/proc/self/mounts";

// The table writes blanks, tabs, newlines and backslashes in names as \ and three octal digits.
std::string Unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Needs three more characters after the backslash. In "\040" the digits give 4 * 8 + 0 =
        // 32, a blank; anything that is not three octal digits is copied unchanged.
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
    if (mountPoint == "/")
        return !path.empty() && path[0] == '/';
    // The character after the prefix has to be a slash or the end, so "/mnt" holds "/mnt/a" but
    // not "/mnt2".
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
        // Decoding has to wait until the line is split, since a decoded blank inside a path would
        // look like the end of the field. Lines with fewer than three fields are skipped.
        if (fields >> source >> path >> type)
            table.push_back({Unescape(path), Unescape(type)});
    }
    return table;
}

bool IsRemoteType(std::string_view type)
{
    // The dot matters: "fuse.sshfs" is remote, while "fuseblk" and "fusectl" are not.
    return type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "9p" || type == "fuse" ||
           type.starts_with("fuse.");
}

bool OnRemoteMount(const std::vector<MountPoint>& table, const std::string& path)
{
    const MountPoint* best = nullptr;
    // Using >= lets the later of two mounts on the same point win. With "/" and "/mnt/nas" in the
    // table, "/mnt/nas/a" is judged by the second.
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

bool IsKernelType(std::string_view type)
{
    static constexpr std::string_view kTypes[] = {
        "proc",      "sysfs",       "devtmpfs", "devpts",    "cgroup",     "cgroup2", "debugfs",
        "tracefs",   "securityfs",  "pstore",   "bpf",       "configfs",   "fusectl", "mqueue",
        "hugetlbfs", "binfmt_misc", "efivarfs", "selinuxfs", "rpc_pipefs", "nsfs",    "nfsd"};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// A mount point hidden under a later mount shows that one's folder instead, whose device is
// its parent's: only a device that differs from the parent's is the mount's own. An automount
// point is not triggered, and the root is never passed over.
std::vector<std::uint64_t> KernelFileSystemDevices(const std::vector<MountPoint>& table)
{
    std::vector<std::uint64_t> devices;
    for (const MountPoint& mount : table) {
        if (!IsKernelType(mount.type) || mount.path == "/")
            continue;
        // The lower bound of 1 keeps the slash for top-level points: "/proc" gives "/", and
        // "/sys/fs/bpf" gives "/sys/fs".
        const std::string parent = mount.path.substr(0, std::max<size_t>(mount.path.rfind('/'), 1));
        struct stat own;
        struct stat above;
        // A mount point that cannot be examined is left out, and so adds no device to the list.
        if (fstatat(AT_FDCWD, mount.path.c_str(), &own, AT_NO_AUTOMOUNT) != 0 ||
            fstatat(AT_FDCWD, parent.c_str(), &above, AT_NO_AUTOMOUNT) != 0 || own.st_dev == above.st_dev)
            continue;
        devices.push_back(static_cast<std::uint64_t>(own.st_dev));
    }
    return devices;
}
