#include "platform/shell/Enumerators.h"

#include <new>
#include <unordered_map>

namespace {

class Enumerator : public IEnumIDList {
public:
    Enumerator() = default;
    Enumerator(const Enumerator&) = delete;
    Enumerator& operator=(const Enumerator&) = delete;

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
        ItemEntry entry;
        while (fetched < celt && NextEntry(entry)) {
            LPITEMIDLIST item = MakeItem(entry.kind, entry.flags, entry.text);
            if (!item) {
                result = E_OUTOFMEMORY;
                break;
            }
            rgelt[fetched++] = item;
        }
        if (pceltFetched)
            *pceltFetched = fetched;
        if (result == S_OK && fetched < celt)
            result = S_FALSE;
        return result;
    }

protected:
    virtual ~Enumerator() = default;
    // The next item; false after the last one.
    virtual bool NextEntry(ItemEntry& entry) = 0;

private:
    ULONG m_references = 1;
};

class ListEnumerator final : public Enumerator {
public:
    explicit ListEnumerator(std::vector<ItemEntry> entries) : m_entries(std::move(entries)) {}

private:
    bool NextEntry(ItemEntry& entry) override
    {
        if (m_next == m_entries.size())
            return false;
        entry = m_entries[m_next++];
        return true;
    }

    std::vector<ItemEntry> m_entries;
    size_t m_next = 0;
};

class DirectoryEnumerator final : public Enumerator {
public:
    DirectoryEnumerator(const std::string& path, bool remote)
        : m_path(path), m_remote(remote), m_folder(opendir(path.c_str()))
    {
        if (m_folder && !m_remote)
            m_mounts = ReadMountTable();
        std::string prefix = JoinPath(m_path, "");
        for (const MountPoint& mount : m_mounts)
            if (mount.path.starts_with(prefix) && mount.path.find('/', prefix.size()) == std::string::npos)
                m_remoteMountPoints[mount.path.substr(prefix.size())] = IsRemoteType(mount.type);
    }
    ~DirectoryEnumerator() override
    {
        if (m_folder)
            closedir(m_folder);
    }

private:
    // Hidden names and everything but folders are passed over. Whether a sub-folder lies on a
    // network mount is known here, from the mount table, so that it is never read to find out;
    // below a network mount everything is.
    bool NextEntry(ItemEntry& entry) override
    {
        while (m_folder) {
            dirent* found = readdir(m_folder);
            if (!found)
                return false;
            if (IsHidden(found->d_name))
                continue;
            EntryType type = TypeOf(m_folder, *found);
            if (type == EntryType::Other)
                continue;
            entry.kind = ItemKind::Folder;
            entry.text = found->d_name;
            entry.flags = m_remote ? kItemRemote : 0;
            auto mountPoint = m_remoteMountPoints.find(entry.text);
            if ((mountPoint != m_remoteMountPoints.end() && mountPoint->second) ||
                (!m_remote && type == EntryType::LinkedDirectory &&
                 RemoteFlag(m_mounts, JoinPath(m_path, entry.text))))
                entry.flags = kItemRemote;
            return true;
        }
        return false;
    }

    std::string m_path;
    bool m_remote;
    DIR* m_folder;
    std::vector<MountPoint> m_mounts;
    // The mount points in this folder, by name: whether the last mount there is remote.
    std::unordered_map<std::string, bool> m_remoteMountPoints;
};

}

IEnumIDList* NewListEnumerator(std::vector<ItemEntry> entries)
{
    return new (std::nothrow) ListEnumerator(std::move(entries));
}

IEnumIDList* NewDirectoryEnumerator(const std::string& path, bool remote)
{
    return new (std::nothrow) DirectoryEnumerator(path, remote);
}
