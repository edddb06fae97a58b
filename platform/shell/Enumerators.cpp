#include "platform/shell/Enumerators.h"

#include <new>
#include <unordered_map>

namespace {

class ListEnumerator final : public IEnumIDList {
public:
    explicit ListEnumerator(std::vector<ItemEntry> entries) : m_entries(std::move(entries)) {}
    ListEnumerator(const ListEnumerator&) = delete;
    ListEnumerator& operator=(const ListEnumerator&) = delete;

    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT Next(ULONG celt, LPITEMIDLIST* rgelt, ULONG* pceltFetched) override
    {
        if (!rgelt || (!pceltFetched && celt != 1))
            return E_INVALIDARG;
        ULONG fetched = 0;
        HRESULT result = S_OK;
        while (fetched < celt && m_next < m_entries.size()) {
            const ItemEntry& entry = m_entries[m_next];
            LPITEMIDLIST item = MakeItem(entry.kind, entry.flags, entry.text, entry.name);
            if (!item) {
                result = E_OUTOFMEMORY;
                break;
            }
            ++m_next;
            rgelt[fetched++] = item;
        }
        if (pceltFetched)
            *pceltFetched = fetched;
        if (result == S_OK && fetched < celt)
            result = S_FALSE;
        return result;
    }

private:
    ~ListEnumerator() = default;

    ULONG m_references = 1;
    std::vector<ItemEntry> m_entries;
    size_t m_next = 0;
};

// Hidden names and everything but folders are passed over. Whether a sub-folder lies on a
// network mount is known here, from the mount table, so that it is never read to find out;
// below a network mount everything is. A folder that cannot be read has no entries.
std::vector<ItemEntry> ReadFolderEntries(const std::string& path, bool remote)
{
    std::vector<ItemEntry> entries;
    DIR* folder = opendir(path.c_str());
    if (!folder)
        return entries;
    std::vector<MountPoint> mounts;
    if (!remote)
        mounts = ReadMountTable();
    // The mount points in this folder, by name: whether the last mount there is remote.
    std::unordered_map<std::string, bool> remoteMountPoints;
    std::string prefix = JoinPath(path, "");
    for (const MountPoint& mount : mounts)
        if (mount.path.starts_with(prefix) && mount.path.find('/', prefix.size()) == std::string::npos)
            remoteMountPoints[mount.path.substr(prefix.size())] = IsRemoteType(mount.type);
    while (dirent* found = readdir(folder)) {
        if (IsHidden(found->d_name))
            continue;
        EntryType type = TypeOf(dirfd(folder), found->d_name, found->d_type);
        if (type == EntryType::Other)
            continue;
        ItemEntry entry{ItemKind::Folder, remote ? kItemRemote : BYTE(0), found->d_name};
        auto mountPoint = remoteMountPoints.find(entry.text);
        if ((mountPoint != remoteMountPoints.end() && mountPoint->second) ||
            (!remote && type == EntryType::LinkedDirectory && RemoteFlag(mounts, JoinPath(path, entry.text))))
            entry.flags = kItemRemote;
        entries.push_back(std::move(entry));
    }
    closedir(folder);
    return entries;
}

}

IEnumIDList* NewListEnumerator(std::vector<ItemEntry> entries)
{
    return new (std::nothrow) ListEnumerator(std::move(entries));
}

IEnumIDList* NewDirectoryEnumerator(const std::string& path, bool remote)
{
    return NewListEnumerator(ReadFolderEntries(path, remote));
}
