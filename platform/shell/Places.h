// Where the desktop's items lead, and how a folder of the file system is read.
#pragma once

#include "platform/shell/Items.h"
#include "platform/shell/Mounts.h"

#include <dirent.h>
#include <string>
#include <vector>

struct ItemEntry {
    ItemKind kind;
    BYTE flags;
    std::string text;
    std::string name = {};  // a volume's
};

// Home, Desktop and Pictures (those that exist and are not Home), Computer, Network.
std::vector<ItemEntry> DesktopEntries();
// "File System" for "/", then the volumes: the mounts on the folders of /media, /run/media and
// /mnt, and of the user's own folders in the first two. Two volumes of one name are told
// apart by the later one's number, "NAME (2)", in the table's order.
std::vector<ItemEntry> ComputerEntries();

// kItemRemote when the folder at path lies on a network or FUSE mount.
BYTE RemoteFlag(const std::vector<MountPoint>& table, const std::string& path);

enum class EntryType { Other, Directory, LinkedDirectory };
// What a listed entry of the open folder is, from its name and the listing's entry type; a
// link counts as what it points to. The entry type is enough for most; links and unknown
// types are looked up.
EntryType TypeOf(int folder, const char* name, unsigned char type);
bool IsHidden(const char* name);
// Whether the folder at path holds a listed sub-folder; it stops at the first one. A folder
// that cannot be read has none.
bool HasSubFolder(const std::string& path);
