/*
 * Answers shell queries for icons and paths, given an ID list or a path string. An icon query
 * walks the list to its last item and turns that item's kind into an index into one program-wide
 * image list, built from the registered images on first request and kept until images are
 * registered again. Images therefore have to be registered before that request, or the list stays
 * empty until a registration. A path query walks the list in the same way, letting each item
 * extend or replace the path found so far.
 */
#include "platform/gdi/ImageList.h"
#include "platform/shell/Items.h"
#include "platform/shell/ShellIcons.h"

#include <cstring>

namespace {

ShellIcon IconOf(ItemKind kind, bool open)
{
    switch (kind) {
    case ItemKind::Home:
        return ShellIconHome;
    case ItemKind::Desktop:
        return ShellIconDesktop;
    case ItemKind::Pictures:
        return ShellIconPictures;
    case ItemKind::Computer:
        return ShellIconComputer;
    case ItemKind::Network:
        return ShellIconNetwork;
    case ItemKind::FileSystemRoot:
    case ItemKind::Volume:
        return ShellIconDrive;
    case ItemKind::Folder:
        break;
    }
    return open ? ShellIconOpenFolder : ShellIconFolder;
}

// The icon of the last item of an absolute list (the desktop's for the empty list); false
// when the list is none of ours, so that the caller's value stays.
bool IconOfList(LPCITEMIDLIST list, bool open, int& icon)
{
    if (!list)
        return false;
    int last = ShellIconDesktop;
    for (LPCITEMIDLIST item = list; !IsEnd(item); item = NextItem(item)) {
        ItemView view;
        if (!ReadItem(item, view))
            return false;
        last = IconOf(view.kind, open);
    }
    // Written only after every item has been read, so a bad item late in the list cannot leave the
    // icon of an earlier one behind.
    icon = last;
    return true;
}

bool IsRootPath(LPCSTR path) { return path && (std::strcmp(path, "/") == 0 || std::strcmp(path, "C:\\") == 0); }

// The images as given, and an image list of them that the tree control draws from.
struct SystemImageList {
    const char* const* const* images = nullptr;
    HIMAGELIST list = nullptr;
};
SystemImageList g_systemImageList;

}

void RegisterShellIcons(const char* const* const* images)
{
    g_systemImageList.images = images;
    // The built list holds the previous pictures, so it is dropped here and made again on the next
    // request; a handle given out earlier must not be used after this.
    if (g_systemImageList.list)
        ImageList_Destroy(g_systemImageList.list);
    g_systemImageList.list = nullptr;
}

const char* const* ShellIconImage(int index)
{
    return g_systemImageList.images && index >= 0 && index < ShellIconCount ? g_systemImageList.images[index] : nullptr;
}

HIMAGELIST ShellSystemImageList()
{
    if (!g_systemImageList.list) {
        g_systemImageList.list = ImageList_Create(kShellIconSize, kShellIconSize, ILC_COLOR32 | ILC_MASK,
                                                  ShellIconCount, 0);
        // Stops at the first missing image instead of skipping it, since an image's position in
        // the list has to equal its ShellIcon index.
        for (int i = 0; i < ShellIconCount && ShellIconImage(i); ++i)
            ImageList_AddXpm(g_systemImageList.list, ShellIconImage(i));
    }
    return g_systemImageList.list;
}

DWORD_PTR SHGetFileInfoA(LPCSTR pszPath, DWORD, SHFILEINFOA* psfi, UINT cbFileInfo, UINT uFlags)
{
    if (!(uFlags & SHGFI_SYSICONINDEX))
        return 0;
    if (psfi && cbFileInfo >= sizeof(SHFILEINFOA)) {
        bool open = (uFlags & SHGFI_OPENICON) != 0;
        if (uFlags & SHGFI_PIDL)
            IconOfList(reinterpret_cast<LPCITEMIDLIST>(pszPath), open, psfi->iIcon);
        else if (pszPath)
            psfi->iIcon = IsRootPath(pszPath) ? ShellIconDrive : open ? ShellIconOpenFolder : ShellIconFolder;
    }
    return reinterpret_cast<DWORD_PTR>(ShellSystemImageList());
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, CString& path)
{
    if (!pidl || IsEnd(pidl))
        return FALSE;
    std::string found;
    bool inFileSystem = false;
    for (LPCITEMIDLIST item = pidl; !IsEnd(item); item = NextItem(item)) {
        ItemView view;
        // A folder item holds a bare name and needs a path in front of it, so a folder directly
        // after Computer is refused.
        if (!ReadItem(item, view) || (view.kind == ItemKind::Folder && !inFileSystem))
            return FALSE;
        // The path restarts at each item that holds a whole one: Computer, a volume at "/mnt/disk"
        // and the folder "music" give "/mnt/disk/music".
        inFileSystem = HasPath(view.kind);
        if (inFileSystem)
            found = ChildPath(found, view);
    }
    if (!inFileSystem)
        return FALSE;
    path = CString(std::move(found));
    return TRUE;
}
