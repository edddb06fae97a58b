// The bytes of our ID list items: the count, a kind, flags, then a string ending in a zero.
// A folder's item holds its name; the desktop's and the computer's file-system items hold
// their whole path, a volume's followed by the name shown for it (another string ending in a
// zero); the virtual folders' hold nothing.
#pragma once

#include "platform/shell/Shell.h"

#include <string>
#include <string_view>

enum class ItemKind : BYTE {
    Home = 1,
    Desktop,
    Pictures,
    Computer,
    Network,
    FileSystemRoot,
    Volume,
    Folder,
};

// The item lies on a network or FUSE mount: whether it has sub-folders is not read.
constexpr BYTE kItemRemote = 0x01;

constexpr UINT kItemTextOffset = 4;

struct ItemView {
    ItemKind kind;
    BYTE flags;
    std::string_view text;
    std::string_view name;  // a volume's
};

LPCITEMIDLIST NextItem(LPCITEMIDLIST item);
// Whether item is the list's terminating zero count.
bool IsEnd(LPCITEMIDLIST item);
// Reads the first item of a list; false for an empty list or bytes that are none of ours.
bool ReadItem(LPCITEMIDLIST item, ItemView& view);
// A one-item list from the shell allocator, or null when the allocator fails; name is a
// volume's.
LPITEMIDLIST MakeItem(ItemKind kind, BYTE flags, std::string_view text, std::string_view name = {});

// Whether the kind names a place in the file system (its item holds a path or a name).
bool HasPath(ItemKind kind);
// The name shown for an item: where it begins in the item's text, or a fixed text.
std::string_view DisplayName(const ItemView& view);
// folderPath, "/" and name.
std::string JoinPath(const std::string& folderPath, std::string_view name);
// The path a file-system item leads to, from the path of the folder that holds it.
std::string ChildPath(const std::string& folderPath, const ItemView& view);
