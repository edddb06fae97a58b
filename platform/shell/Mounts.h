// The mount table: where volumes are, which file systems are slow to read and which are the
// kernel's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MountPoint {
    std::string path;
    std::string type;
};

// In the table's order; a table that cannot be read is empty.
std::vector<MountPoint> ReadMountTable();
// Network and FUSE file systems, where every folder read may wait on a server.
bool IsRemoteType(std::string_view type);
// Whether a canonical path lies on a remote file system: the last mount of the longest mount
// point that holds it decides.
bool OnRemoteMount(const std::vector<MountPoint>& table, const std::string& path);
// Whether a path is itself the mount point of a remote file system.
bool IsRemoteMountPoint(const std::vector<MountPoint>& table, const std::string& path);
// The kernel's own file systems (proc, sysfs, devtmpfs, cgroup and the like): they hold no
// files of the user's, and a walk through them never ends in reasonable time (every process's
// folders, with links to its working folder and to the root).
bool IsKernelType(std::string_view type);
// The devices of the kernel's file systems mounted in the table, so that a walk passes over
// them however it reaches them (a link, a bind mount).
std::vector<std::uint64_t> KernelFileSystemDevices(const std::vector<MountPoint>& table);
