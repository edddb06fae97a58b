/*
 * Gives each shell test a private home folder, environment and mount table, and walks the
 * namespace through the public shell interfaces. Open and AbsoluteId start at the desktop and
 * repeat List, Find and Bind for each name; PathOf turns the resulting ID list into a path. Items
 * are held as byte copies, so they outlive the enumerator and the shell's own allocations. The
 * constructor saves the environment it changes, and the destructor restores it and then checks
 * that no ID list or allocator reference is left.
 */
#include "tests/platform/shell/ShellFixture.h"

#include "platform/shell/ShellHooks.h"

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

namespace {

// Copies the value, because setenv may invalidate the pointer getenv returned. An unset variable
// stays distinct from an empty one, so that it can be unset again.
std::optional<std::string> GetEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void RestoreEnvironment(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// Copies the first item and ends it as a list of its own. The first two bytes hold the item's
// size, low byte first, counting themselves: 05 00 means 5 bytes, which become 7 with the two zero
// bytes of the terminator.
std::vector<BYTE> CopyItem(LPCITEMIDLIST id)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(id);
    size_t cb = bytes[0] | (bytes[1] << 8);
    std::vector<BYTE> copy(bytes, bytes + cb);
    copy.push_back(0);
    copy.push_back(0);
    return copy;
}

}

ShellTest::ShellTest()
{
    // Given a null buffer, realpath allocates the result with malloc, so it has to go back through
    // free.
    char* canonical = realpath(m_dir.path().c_str(), nullptr);
    m_home = canonical;
    std::free(canonical);
    m_previousHome = GetEnvironment("HOME");
    m_previousConfig = GetEnvironment("XDG_CONFIG_HOME");
    m_previousUser = GetEnvironment("USER");
    setenv("HOME", m_home.c_str(), 1);
    // Points the shell at the folder where WriteUserDirs puts its file, instead of the real user's
    // configuration.
    setenv("XDG_CONFIG_HOME", HomePath(".config").c_str(), 1);
    setenv("USER", "user", 1);
    // A table with just the root keeps the mounts of the machine out of the tests that write none.
    WriteMountTable({{"/", "ext4"}});
}

ShellTest::~ShellTest()
{
    SetMountTableFile(nullptr);
    RestoreEnvironment("HOME", m_previousHome);
    RestoreEnvironment("XDG_CONFIG_HOME", m_previousConfig);
    RestoreEnvironment("USER", m_previousUser);
    // The test body has returned by now, so its folder pointers are gone; whatever still counts
    // here was leaked by the shell or the test.
    EXPECT_EQ(allocator.Live(), 0) << "ID lists not freed";
    EXPECT_EQ(allocator.References(), 0u) << "allocator not released";
}

void ShellTest::MakeDir(const std::string& relative) const { m_dir.MakeDir(relative); }

void ShellTest::MakeFile(const std::string& relative) const { m_dir.WriteFile(relative, "x"); }

void ShellTest::MakeLink(const std::string& relative, const std::string& target) const
{
    ASSERT_EQ(symlink(target.c_str(), HomePath(relative).c_str()), 0);
}

void ShellTest::WriteUserDirs(const std::string& text) const { m_dir.WriteFile(".config/user-dirs.dirs", text); }

void ShellTest::WriteMountTable(const std::vector<std::pair<std::string, std::string>>& mounts) const
{
    std::string text;
    for (const auto& [path, type] : mounts)
        text += "source " + path + " " + type + " rw 0 0\n";
    // Each call replaces the table as a whole. A pair of /mnt/nas and nfs4 becomes the line
    // "source /mnt/nas nfs4 rw 0 0".
    SetMountTableFile(m_system.WriteFile("mounts", text).c_str());
}

FolderPtr ShellTest::Desktop()
{
    IShellFolder* desktop = nullptr;
    EXPECT_EQ(SHGetDesktopFolder(&desktop), S_OK);
    return FolderPtr(desktop);
}

std::string DisplayNameOf(IShellFolder* folder, LPCITEMIDLIST id)
{
    STRRET name;
    if (FAILED(folder->GetDisplayNameOf(id, SHGDN_NORMAL, &name)))
        return "(no name)";
    // The name may lie inside the ID itself, at an offset from its start, or in the structure's
    // own buffer. The bracketed texts make another outcome show up in a failed comparison.
    if (name.uType == STRRET_OFFSET)
        return reinterpret_cast<const char*>(id) + name.uOffset;
    if (name.uType == STRRET_CSTR)
        return name.cStr;
    return "(unexpected kind)";
}

std::vector<ShellItem> ShellTest::List(IShellFolder* folder)
{
    std::vector<ShellItem> items;
    IEnumIDList* enumerator = nullptr;
    EXPECT_EQ(folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &enumerator), S_OK);
    if (!enumerator)
        return items;
    IMalloc* malloc = nullptr;
    SHGetMalloc(&malloc);
    LPITEMIDLIST id = nullptr;
    HRESULT result;
    while ((result = enumerator->Next(1, &id, nullptr)) == S_OK) {
        ShellItem item;
        item.id = CopyItem(id);
        item.name = DisplayNameOf(folder, id);
        // The mask goes both ways: it names the attributes asked for and comes back with those the
        // item has.
        item.attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM;
        LPCITEMIDLIST ids[] = {id};
        EXPECT_EQ(folder->GetAttributesOf(1, ids, &item.attributes), S_OK);
        malloc->Free(id);
        items.push_back(std::move(item));
    }
    // The loop also stops on an error; S_FALSE is the code that means the items have run out.
    EXPECT_EQ(result, S_FALSE);
    enumerator->Release();
    malloc->Release();
    std::stable_sort(items.begin(), items.end(), [folder](const ShellItem& a, const ShellItem& b) {
        HRESULT order = folder->CompareIDs(0, a.Id(), b.Id());
        EXPECT_TRUE(SUCCEEDED(order));
        // The order is a signed 16-bit number in the code part of the result: 0xFFFF must be read
        // as -1, not 65535.
        return static_cast<std::int16_t>(HRESULT_CODE(order)) < 0;
    });
    return items;
}

std::vector<std::string> ShellTest::Names(const std::vector<ShellItem>& items)
{
    std::vector<std::string> names;
    for (const ShellItem& item : items)
        names.push_back(item.name);
    return names;
}

// Returns the first item of that name, as a reference into the caller's vector. If there is none,
// the test fails and an item with an empty ID comes back, which Bind and AbsoluteId recognise.
const ShellItem& ShellTest::Find(const std::vector<ShellItem>& items, const std::string& name)
{
    static const ShellItem none;
    for (const ShellItem& item : items)
        if (item.name == name)
            return item;
    ADD_FAILURE() << "no item " << name;
    return none;
}

FolderPtr ShellTest::Bind(IShellFolder* parent, const ShellItem& item)
{
    void* bound = nullptr;
    if (item.id.empty() || parent->BindToObject(item.Id(), nullptr, IID_IShellFolder, &bound) != S_OK) {
        ADD_FAILURE() << "cannot bind " << item.name;
        return nullptr;
    }
    return FolderPtr(static_cast<IShellFolder*>(bound));
}

FolderPtr ShellTest::Open(const std::vector<std::string>& names)
{
    FolderPtr folder = Desktop();
    for (const std::string& name : names) {
        if (!folder)
            break;
        // The child is bound before the assignment releases its parent, so one folder at a time is
        // kept.
        folder = Bind(folder.get(), Find(List(folder.get()), name));
    }
    return folder;
}

std::vector<BYTE> ShellTest::AbsoluteId(const std::vector<std::string>& names)
{
    std::vector<BYTE> list;
    FolderPtr folder = Desktop();
    for (const std::string& name : names) {
        std::vector<ShellItem> items = List(folder.get());
        const ShellItem& item = Find(items, name);
        if (item.id.empty())
            break;
        // Each copy ends with its own two-byte terminator, which would cut the list short in the
        // middle. Copies of 7 and 9 bytes give 5 + 7 bytes and one terminator, 14 in all. No names
        // give the terminator alone, the desktop itself.
        list.insert(list.end(), item.id.begin(), item.id.end() - 2);
        folder = Bind(folder.get(), item);
    }
    list.push_back(0);
    list.push_back(0);
    return list;
}

std::optional<std::string> ShellTest::PathOf(const std::vector<std::string>& names)
{
    std::vector<BYTE> id = AbsoluteId(names);
    // The preset text shows whether a failing call left the buffer alone.
    CString path = "unchanged";
    if (!SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(id.data()), path)) {
        EXPECT_EQ(path, "unchanged");
        return std::nullopt;
    }
    return path.str();
}
