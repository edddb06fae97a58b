// The shell's folders: the desktop, the computer, the network and the folders of the file
// system, one class that knows which of them it is.
#pragma once

#include "platform/shell/Items.h"

#include <string>

enum class FolderKind { Desktop, Computer, Network, FileSystem };

struct FolderPlace {
    FolderKind kind;
    std::string path;  // the file system's folders only
    bool remote = false;
};

class Folder final : public IShellFolder {
public:
    explicit Folder(FolderPlace place) : m_place(std::move(place)) {}
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override;

    HRESULT EnumObjects(HWND hwndOwner, DWORD grfFlags, IEnumIDList** ppenumIDList) override;
    HRESULT BindToObject(LPCITEMIDLIST pidl, IBindCtx* pbc, REFIID riid, void** ppv) override;
    HRESULT CompareIDs(LPARAM lParam, LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) override;
    HRESULT GetAttributesOf(UINT cidl, LPCITEMIDLIST* apidl, ULONG* rgfInOut) override;
    HRESULT GetDisplayNameOf(LPCITEMIDLIST pidl, DWORD uFlags, STRRET* pName) override;

private:
    ~Folder() = default;

    ULONG m_references = 1;
    FolderPlace m_place;
};
