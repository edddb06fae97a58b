/*
 * Implements the shell folder interface over ID lists, with one class whose place (kind, path,
 * remote flag) decides how each call behaves. Calls that take a list check each item against the
 * place reached so far, and those that go deeper derive the next place from the item just read, so
 * a list is understood only relative to the folder it is given to. Enumeration supplies the items,
 * binding turns a list into a new folder object, and comparing, attributes and names work on the
 * lists without creating folder objects. Objects start with one reference, which belongs to
 * whoever receives them.
 */
#include "platform/shell/Folder.h"

#include "platform/shell/Enumerators.h"
#include "platform/shell/NameOrder.h"

#include <cstring>
#include <new>

namespace {

// The kinds of item that each folder holds.
bool Holds(const FolderPlace& place, ItemKind kind)
{
    switch (place.kind) {
    case FolderKind::Desktop:
        return kind == ItemKind::Home || kind == ItemKind::Desktop || kind == ItemKind::Pictures ||
               kind == ItemKind::Computer || kind == ItemKind::Network;
    case FolderKind::Computer:
        return kind == ItemKind::FileSystemRoot || kind == ItemKind::Volume;
    case FolderKind::Network:
        return false;
    case FolderKind::FileSystem:
        return kind == ItemKind::Folder;
    }
    return false;
}

bool ReadChild(const FolderPlace& place, LPCITEMIDLIST item, ItemView& view)
{
    // Being well formed is not enough: a volume item is readable anywhere but accepted only in the
    // computer's folder.
    return ReadItem(item, view) && Holds(place, view.kind);
}

FolderPlace PlaceOf(const FolderPlace& parent, const ItemView& view)
{
    switch (view.kind) {
    case ItemKind::Computer:
        return {FolderKind::Computer, "", false};
    case ItemKind::Network:
        return {FolderKind::Network, "", false};
    default:
        // The remote flag comes from the item itself, not from the parent, so it is right only if
        // whoever made the item set it.
        return {FolderKind::FileSystem, ChildPath(parent.path, view), (view.flags & kItemRemote) != 0};
    }
}

// The desktop's items keep their order (Home, Desktop, Pictures, Computer, Network) and the
// computer's root comes before its volumes; names order the rest.
int CompareItems(const ItemView& a, const ItemView& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (int order = CompareNames(DisplayName(a), DisplayName(b)))
        return order;
    // Two volumes can show the same name; their paths then decide the order.
    return CompareNames(a.text, b.text);
}

}

ULONG Folder::Release()
{
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Folder::EnumObjects(HWND, DWORD grfFlags, IEnumIDList** ppenumIDList)
{
    if (!ppenumIDList)
        return E_POINTER;
    // Every item here is a folder, so a caller that does not ask for folders gets an empty
    // enumerator and not an error.
    if (!(grfFlags & SHCONTF_FOLDERS) || m_place.kind == FolderKind::Network)
        *ppenumIDList = NewListEnumerator({});
    else if (m_place.kind == FolderKind::FileSystem)
        *ppenumIDList = NewDirectoryEnumerator(m_place.path, m_place.remote);
    else if (m_place.kind == FolderKind::Desktop)
        *ppenumIDList = NewListEnumerator(DesktopEntries());
    else
        *ppenumIDList = NewListEnumerator(ComputerEntries());
    return *ppenumIDList ? S_OK : E_OUTOFMEMORY;
}

HRESULT Folder::BindToObject(LPCITEMIDLIST pidl, IBindCtx*, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!(riid == IID_IShellFolder))
        return E_NOINTERFACE;
    if (!pidl || IsEnd(pidl))
        return E_INVALIDARG;
    FolderPlace place = m_place;
    // From the desktop, the list Computer, volume "/mnt/disk", folder "music" passes through the
    // computer's place and "/mnt/disk" to "/mnt/disk/music". Only the last place becomes an
    // object, and nothing is read from disk to check that it exists.
    for (LPCITEMIDLIST item = pidl; !IsEnd(item); item = NextItem(item)) {
        ItemView view;
        if (!ReadChild(place, item, view))
            return E_INVALIDARG;
        place = PlaceOf(place, view);
    }
    Folder* folder = new (std::nothrow) Folder(std::move(place));
    if (!folder)
        return E_OUTOFMEMORY;
    *ppv = static_cast<IShellFolder*>(folder);
    return S_OK;
}

HRESULT Folder::CompareIDs(LPARAM, LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2)
{
    if (!pidl1 || !pidl2)
        return E_INVALIDARG;
    // Sorting compares single items by the thousand: the places below this folder are made
    // only for lists that go deeper.
    const FolderPlace* place1 = &m_place;
    const FolderPlace* place2 = &m_place;
    FolderPlace below1{}, below2{};
    while (!IsEnd(pidl1) && !IsEnd(pidl2)) {
        ItemView a, b;
        if (!ReadChild(*place1, pidl1, a) || !ReadChild(*place2, pidl2, b))
            return E_INVALIDARG;
        // The order travels in the low 16 bits with a success severity: -1 becomes 0x0000FFFF, so
        // callers must cast the code back to a signed short before testing its sign.
        if (int order = CompareItems(a, b))
            return MAKE_HRESULT(0, 0, static_cast<USHORT>(static_cast<std::int16_t>(order)));
        pidl1 = NextItem(pidl1);
        pidl2 = NextItem(pidl2);
        if (!IsEnd(pidl1) && !IsEnd(pidl2)) {
            // From the third level on, place1 already points at below1. This still works because
            // PlaceOf returns a new value before the old one is overwritten.
            below1 = PlaceOf(*place1, a);
            below2 = PlaceOf(*place2, b);
            place1 = &below1;
            place2 = &below2;
        }
    }
    // All shared levels were equal, so a list that ends first is an ancestor of the other and
    // sorts before it.
    int order = IsEnd(pidl1) == IsEnd(pidl2) ? 0 : IsEnd(pidl1) ? -1 : 1;
    return MAKE_HRESULT(0, 0, static_cast<USHORT>(static_cast<std::int16_t>(order)));
}

HRESULT Folder::GetAttributesOf(UINT cidl, LPCITEMIDLIST* apidl, ULONG* rgfInOut)
{
    if (cidl == 0 || !apidl || !rgfInOut)
        return E_INVALIDARG;
    bool askSubFolders = (*rgfInOut & SFGAO_HASSUBFOLDER) != 0;
    // Starts with every bit that can be answered and is narrowed by each item, so the result holds
    // only what all the items share.
    ULONG common = SFGAO_FOLDER | SFGAO_FILESYSTEM | (askSubFolders ? SFGAO_HASSUBFOLDER : 0);
    for (UINT i = 0; i < cidl; ++i) {
        ItemView view;
        if (!ReadChild(m_place, apidl[i], view))
            return E_INVALIDARG;
        ULONG attributes = SFGAO_FOLDER;
        if (HasPath(view.kind))
            attributes |= SFGAO_FILESYSTEM;
        // Once one item has no sub-folder the shared bit is gone, and the remaining items are not
        // looked up on disk for it.
        if (askSubFolders && (common & SFGAO_HASSUBFOLDER)) {
            // The computer and remote items count as having sub-folders without a look, which
            // keeps a slow server from holding up the answer; the network item never does.
            bool subFolders = view.kind == ItemKind::Computer ||
                              (HasPath(view.kind) &&
                               ((view.flags & kItemRemote) || HasSubFolder(ChildPath(m_place.path, view))));
            if (subFolders)
                attributes |= SFGAO_HASSUBFOLDER;
        }
        common &= attributes;
    }
    *rgfInOut = common;
    return S_OK;
}

HRESULT Folder::GetDisplayNameOf(LPCITEMIDLIST pidl, DWORD, STRRET* pName)
{
    if (!pidl || !pName || IsEnd(pidl))
        return E_INVALIDARG;
    // The name is the last item's; it is found inside the list where the item holds it.
    FolderPlace place = m_place;
    LPCITEMIDLIST item = pidl;
    ItemView view;
    for (;;) {
        if (!ReadChild(place, item, view))
            return E_INVALIDARG;
        if (IsEnd(NextItem(item)))
            break;
        place = PlaceOf(place, view);
        item = NextItem(item);
    }
    std::string_view name = DisplayName(view);
    if (view.kind == ItemKind::Folder || view.kind == ItemKind::Volume) {
        pName->uType = STRRET_OFFSET;
        // The offset counts from the start of the whole list, not of the last item. After a 5-byte
        // Computer item, a volume with path "/m" has its name at 5 + 4 + 3 = 12. The caller needs
        // the list to read the name.
        pName->uOffset = static_cast<UINT>(name.data() - reinterpret_cast<const char*>(pidl));
    } else {
        pName->uType = STRRET_CSTR;
        std::memcpy(pName->cStr, name.data(), name.size());
        pName->cStr[name.size()] = 0;
    }
    return S_OK;
}

HRESULT SHGetDesktopFolder(IShellFolder** ppshf)
{
    if (!ppshf)
        return E_INVALIDARG;
    *ppshf = new (std::nothrow) Folder({FolderKind::Desktop, "", false});
    return *ppshf ? S_OK : E_OUTOFMEMORY;
}
