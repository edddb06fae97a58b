// The mount table: where volumes are and which file systems are slow to read.
#pragma once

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
