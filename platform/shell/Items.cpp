/*
 * Builds, reads and steps through the ID list items that the rest of the shell code passes around.
 * Making an item lays out its bytes and closes the list with a zero count; reading checks those
 * bytes and returns views into them, without copying. A view's strings therefore last only as long
 * as the list they came from. Paths and shown names are then derived from such views.
 */
#include "platform/shell/Items.h"

#include <cstring>

namespace {

USHORT CountAt(const void* p)
{
    // Put together byte by byte, low byte first, because items have odd lengths and the next count
    // may be unaligned.
    const BYTE* b = static_cast<const BYTE*>(p);
    return static_cast<USHORT>(b[0] | (b[1] << 8));
}

}

LPCITEMIDLIST NextItem(LPCITEMIDLIST item)
{
    // Must not be called on the terminator: its count is zero, so the same address would come back
    // and a walk would never end.
    return reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE*>(item) + CountAt(item));
}

bool IsEnd(LPCITEMIDLIST item) { return CountAt(item) == 0; }

bool ReadItem(LPCITEMIDLIST item, ItemView& view)
{
    if (!item)
        return false;
    USHORT cb = CountAt(item);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(item);
    // The smallest item is 5 bytes: the header and an empty string's zero. Requiring a zero as the
    // last byte keeps both strlen calls below inside the item.
    if (cb < kItemTextOffset + 1 || bytes[cb - 1] != 0)
        return false;
    BYTE kind = bytes[2];
    if (kind < static_cast<BYTE>(ItemKind::Home) || kind > static_cast<BYTE>(ItemKind::Folder))
        return false;
    view.kind = static_cast<ItemKind>(kind);
    view.flags = bytes[3];
    const char* text = reinterpret_cast<const char*>(bytes + kItemTextOffset);
    view.text = std::string_view(text, std::strlen(text));
    view.name = {};
    if (view.kind != ItemKind::Volume)
        return true;
    // For a volume with text "/m" and name "A", cb is 9 and the name starts at 4 + 2 + 1 = 7. If
    // the text's zero is the item's last byte, nameAt equals cb and there is no name to read.
    const size_t nameAt = kItemTextOffset + view.text.size() + 1;
    if (nameAt >= cb)
        return false;
    const char* name = reinterpret_cast<const char*>(bytes + nameAt);
    view.name = std::string_view(name, std::strlen(name));
    return !view.name.empty();
}

LPITEMIDLIST MakeItem(ItemKind kind, BYTE flags, std::string_view text, std::string_view name)
{
    const bool named = kind == ItemKind::Volume;
    size_t cb = kItemTextOffset + text.size() + 1 + (named ? name.size() + 1 : 0);
    // The count field has 16 bits; a larger size would be cut off and the item would no longer
    // match its count.
    if (cb > 0xFFFF)
        return nullptr;
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)))
        return nullptr;
    // The two extra bytes are the zero count that ends the list; they are not part of cb.
    BYTE* bytes = static_cast<BYTE*>(allocator->Alloc(cb + 2));
    allocator->Release();
    if (!bytes)
        return nullptr;
    bytes[0] = static_cast<BYTE>(cb & 0xFF);
    bytes[1] = static_cast<BYTE>(cb >> 8);
    bytes[2] = static_cast<BYTE>(kind);
    bytes[3] = flags;
    std::memcpy(bytes + kItemTextOffset, text.data(), text.size());
    bytes[kItemTextOffset + text.size()] = 0;
    if (named)
        std::memcpy(bytes + kItemTextOffset + text.size() + 1, name.data(), name.size());
    bytes[cb - 1] = 0;
    bytes[cb] = 0;
    bytes[cb + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

bool HasPath(ItemKind kind) { return kind != ItemKind::Computer && kind != ItemKind::Network; }

std::string_view DisplayName(const ItemView& view)
{
    switch (view.kind) {
    case ItemKind::Home:
        return "Home";
    case ItemKind::Desktop:
        return "Desktop";
    case ItemKind::Pictures:
        return "Pictures";
    case ItemKind::Computer:
        return "Computer";
    case ItemKind::Network:
        return "Network";
    case ItemKind::FileSystemRoot:
        return "File System";
    case ItemKind::Volume:
        return view.name;
    case ItemKind::Folder:
        break;
    }
    return view.text;
}

std::string JoinPath(const std::string& folderPath, std::string_view name)
{
    std::string path = folderPath;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

std::string ChildPath(const std::string& folderPath, const ItemView& view)
{
    // Items other than folders carry their whole path, so folderPath is ignored for them.
    return view.kind == ItemKind::Folder ? JoinPath(folderPath, view.text) : std::string(view.text);
}
