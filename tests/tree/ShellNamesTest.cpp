/*
 * Checks how a shell item's display name becomes plain text, and which icon index an item gets.
 * The name tests run GetDisplayText against a fake folder that answers with one preset STRRET,
 * chosen through the folder's fields before Text is called. Wide names come from the shell
 * allocator, so one left unfreed shows up when the fixture is destroyed. The icon test uses no
 * fixture and enumerates the desktop folder itself.
 */
#include "platform/shell/ShellIcons.h"
#include "tests/support/ShellAllocator.h"
#include "tree/IdList.h"
#include "tree/ShellNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// A folder that names every item in one way; only GetDisplayNameOf is asked.
class NamingFolder final : public IShellFolder {
public:
    // The folder is a member of the fixture, not a heap object, so the counts are fixed and
    // Release never deletes it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT EnumObjects(HWND, DWORD, IEnumIDList**) override { return E_NOTIMPL; }
    HRESULT BindToObject(LPCITEMIDLIST, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT CompareIDs(LPARAM, LPCITEMIDLIST, LPCITEMIDLIST) override { return E_NOTIMPL; }
    HRESULT GetAttributesOf(UINT, LPCITEMIDLIST*, ULONG*) override { return E_NOTIMPL; }
    HRESULT GetDisplayNameOf(LPCITEMIDLIST, DWORD, STRRET* name) override
    {
        if (result != S_OK)
            return result;
        name->uType = kind;
        if (kind == STRRET_WSTR) {
            IMalloc* malloc = nullptr;
            SHGetMalloc(&malloc);
            // The size includes the terminating zero; the caller receives the block and has to
            // free it through the shell allocator.
            size_t bytes = (wide.size() + 1) * sizeof(WCHAR);
            name->pOleStr = static_cast<LPWSTR>(malloc->Alloc(bytes));
            std::memcpy(name->pOleStr, wide.c_str(), bytes);
            malloc->Release();
        } else if (kind == STRRET_OFFSET) {
            name->uOffset = offset;
        } else {
            // An unknown kind ends up here too and still returns S_OK, so only uType tells the
            // caller that the name is unusable.
            std::strcpy(name->cStr, narrow.c_str());
        }
        return S_OK;
    }

    HRESULT result = S_OK;
    UINT kind = STRRET_CSTR;
    std::wstring wide;
    UINT offset = 0;
    std::string narrow;
};

// One item whose bytes after the count are "??name" and a zero.
const BYTE kItem[] = {11, 0, '?', '?', 'n', 'a', 'm', 'e', 0, 0, 0, 0, 0};

class ShellNamesTest : public ::testing::Test {
protected:
    // Members are destroyed after this body has run, so the allocator can still be asked here.
    ~ShellNamesTest() override { EXPECT_EQ(allocator.Live(), 0) << "a wide name was not freed"; }

    std::string Text(BOOL expected = TRUE)
    {
        char text[MAX_PATH];
        std::memset(text, 'X', sizeof text);
        EXPECT_EQ(GetDisplayText(&folder, reinterpret_cast<LPCITEMIDLIST>(kItem), 0, text), expected);
        return expected ? std::string(text) : "";
    }

    TestShellAllocator allocator;
    NamingFolder folder;
};

}

TEST_F(ShellNamesTest, ReadsTheThreeKindsOfName)
{
    folder.kind = STRRET_CSTR;
    folder.narrow = "100% \"odd\" \xFF";
    EXPECT_EQ(Text(), folder.narrow);

    folder.kind = STRRET_OFFSET;
    // The offset counts from the start of the ID: two count bytes and two question marks put the n
    // at 4.
    folder.offset = 4;
    EXPECT_EQ(Text(), "name");

    folder.kind = STRRET_WSTR;
    folder.wide = L"Bilder \u00E9t\u00E9 \U0001F4F7";
    EXPECT_EQ(Text(), "Bilder \xC3\xA9t\xC3\xA9 \xF0\x9F\x93\xB7");
}

TEST_F(ShellNamesTest, FailsWithoutAName)
{
    folder.result = E_FAIL;
    Text(FALSE);
    folder.result = S_OK;
    folder.kind = 7;
    Text(FALSE);
    // A wide name that does not fit the buffer is no name, and is freed all the same.
    folder.kind = STRRET_WSTR;
    // MAX_PATH letters and the terminating zero need one byte more than the buffer in Text has.
    folder.wide = std::wstring(MAX_PATH, L'w');
    Text(FALSE);
}

TEST(IconIndexTest, GivesTheShellsSmallIcons)
{
    IShellFolder* desktop = nullptr;
    ASSERT_EQ(SHGetDesktopFolder(&desktop), S_OK);
    IEnumIDList* items = nullptr;
    ASSERT_EQ(desktop->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items), S_OK);
    IMalloc* malloc = nullptr;
    SHGetMalloc(&malloc);
    std::vector<int> icons;
    LPITEMIDLIST id = nullptr;
    while (items->Next(1, &id, nullptr) == S_OK) {
        icons.push_back(GetIconIndex(id, 0x4009));
        malloc->Free(id);
    }
    items->Release();
    malloc->Release();
    desktop->Release();
    // Computer and Network are always there, and come last.
    ASSERT_GE(icons.size(), 2u);
    EXPECT_EQ(icons[icons.size() - 2], ShellIconComputer);
    EXPECT_EQ(icons.back(), ShellIconNetwork);
    // An ID list with nothing but its two-byte terminator stands for the desktop itself.
    const BYTE desktopId[] = {0, 0};
    EXPECT_EQ(GetIconIndex(reinterpret_cast<LPCITEMIDLIST>(desktopId), 0x400B), ShellIconDesktop);
}
