// A temporary HOME for the shell, with its own mount table and a counting allocator, and
// helpers that list, bind and name the namespace's items. The user is named "user".
#pragma once

#include "platform/shell/Shell.h"
#include "tests/support/ShellAllocator.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ReleaseInterface {
    void operator()(IUnknown* p) const { p->Release(); }
};
using FolderPtr = std::unique_ptr<IShellFolder, ReleaseInterface>;

// One enumerated item: its relative ID list (a copy), name and attributes.
struct ShellItem {
    std::vector<BYTE> id;
    std::string name;
    ULONG attributes = 0;

    LPCITEMIDLIST Id() const { return reinterpret_cast<LPCITEMIDLIST>(id.data()); }
};

class ShellTest : public ::testing::Test {
protected:
    ShellTest();
    ~ShellTest() override;

    // The canonical home path, so that it compares with mount points.
    std::string Home() const { return m_home; }
    std::string HomePath(const std::string& relative) const { return m_home + "/" + relative; }
    void MakeDir(const std::string& relative) const;
    void MakeFile(const std::string& relative) const;
    void MakeLink(const std::string& relative, const std::string& target) const;
    void WriteUserDirs(const std::string& text) const;
    // Lines "mount-point type", written in the table's format (names already escaped).
    void WriteMountTable(const std::vector<std::pair<std::string, std::string>>& mounts) const;

    static FolderPtr Desktop();
    // Every item of the folder, in the order of its CompareIDs; the enumeration must end with
    // S_FALSE.
    static std::vector<ShellItem> List(IShellFolder* folder);
    static std::vector<std::string> Names(const std::vector<ShellItem>& items);
    static const ShellItem& Find(const std::vector<ShellItem>& items, const std::string& name);
    static FolderPtr Bind(IShellFolder* parent, const ShellItem& item);
    // The folder reached from the desktop through the named items.
    static FolderPtr Open(const std::vector<std::string>& names);
    // The absolute ID list of the named items below the desktop.
    static std::vector<BYTE> AbsoluteId(const std::vector<std::string>& names);
    static std::optional<std::string> PathOf(const std::vector<std::string>& names);

    TestShellAllocator allocator;

private:
    TempDir m_dir;
    TempDir m_system;
    std::string m_home;
    std::optional<std::string> m_previousHome;
    std::optional<std::string> m_previousConfig;
    std::optional<std::string> m_previousUser;
};

// The name of an item as its folder gives it.
std::string DisplayNameOf(IShellFolder* folder, LPCITEMIDLIST id);
