// Filling the tree from the shell, its order, and the file-system paths of its items.
#include "tree/NamespaceTree.h"

#include "tree/IdList.h"
#include "tree/ShellNames.h"

#include "platform/core/Trace.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Turns shell folders into tree items one level at a time and answers the tree's notifications
// from the record each item carries as its data value. FillRoot lists the desktop; expanding or
// selecting an item binds its record to a folder and passes it to FillFolder, which merges the
// listing with the children already there. FillFolder leaves new items unsorted, so its callers
// run SortChildren afterwards. Records own their lists and one folder reference, and FreeRecord
// gives them back when the tree drops the item.
constexpr UINT kIconFlags = SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON;

FolderItemData* RecordOf(LPARAM data) { return reinterpret_cast<FolderItemData*>(data); }

// Items leave the tree one by one, the whole tree with the window: their records go with them.
void FreeRecord(DWORD_PTR data)
{
    // Also takes a half-built record from FillFolder: null members are skipped here or ignored by
    // Free. The allocator is released last because it frees both lists and the record itself.
    FolderItemData* record = RecordOf(static_cast<LPARAM>(data));
    IMalloc* allocator = nullptr;
    if (!record || FAILED(SHGetMalloc(&allocator)))
        return;
    if (record->parentFolder)
        record->parentFolder->Release();
    allocator->Free(record->relativeId);
    allocator->Free(record->absoluteId);
    allocator->Free(record);
    allocator->Release();
}

// The folder that the record's item is; null when it has none.
IShellFolder* BindRecord(const FolderItemData* record)
{
    // The desktop's children are bound the same way, since parentFolder is then the desktop
    // folder. The caller owns the returned reference and must release it.
    if (!record || !record->parentFolder || !record->relativeId)
        return nullptr;
    void* folder = nullptr;
    if (FAILED(record->parentFolder->BindToObject(record->relativeId, nullptr, IID_IShellFolder, &folder)))
        return nullptr;
    return static_cast<IShellFolder*>(folder);
}

bool InFileSystem(const FolderItemData& record)
{
    // GetAttributesOf reads the variable as the question and writes the answer into it, so the
    // wanted bit has to be set before the call.
    ULONG attributes = SFGAO_FILESYSTEM;
    LPCITEMIDLIST ids[] = {record.relativeId};
    record.parentFolder->GetAttributesOf(1, ids, &attributes);
    return (attributes & SFGAO_FILESYSTEM) != 0;
}

// The folder-path rule: only items of the file system have a path.
BOOL FileSystemPath(const FolderItemData& record, CString& path)
{
    // The path is built in a local, so the caller's string keeps its old value when the result is
    // FALSE.
    CString found;
    if (!InFileSystem(record) || !SHGetPathFromIDListA(record.absoluteId, found))
        return FALSE;
    path = found;
    return TRUE;
}

bool SameItem(LPCITEMIDLIST a, LPCITEMIDLIST b)
{
    // The sizes are compared first so that memcmp stays within both lists. This is equality of
    // bytes, not the shell's own ordering that CompareItems uses.
    const UINT size = IdListSize(a);
    return size == IdListSize(b) && std::memcmp(a, b, size) == 0;
}

void TraceFilled(CTreeCtrl& tree, LPCITEMIDLIST absoluteId, HTREEITEM item, double ms)
{
    int children = 0;
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        ++children;
    // A folder outside the file system is named by its label.
    CString name;
    if (!absoluteId)
        name = "(root)";
    else if (!SHGetPathFromIDListA(absoluteId, name))
        name = tree.GetItemText(item);
    Trace(TraceArea::Tree, "filled with %d children in %.1f ms: %s", children, ms, name.GetString());
}

}

// The release function is registered before any item is inserted here, so a record is freed
// whichever way its item goes. The tree pointer is used at once and must not be null.
CNamespaceTree::CNamespaceTree(CTreeCtrl* pTree) : m_pTree(pTree) { m_pTree->SetItemDataRelease(FreeRecord); }

void CNamespaceTree::SetSystemImageList()
{
    SHFILEINFOA info{};
    // With these flags the call returns the system image list itself; the drive only serves as a
    // path to ask about. The small size matches kIconFlags, so the indexes stored in the items fit
    // this list.
    const auto list = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    if (list)
        m_pTree->SetImageList(list, TVSIL_NORMAL);
}

void CNamespaceTree::FillRoot()
{
    IShellFolder* desktop = nullptr;
    if (SUCCEEDED(SHGetDesktopFolder(&desktop))) {
        // Emptying the tree first frees all old records, so a refill starts with no children to
        // match. If the desktop cannot be had, the old tree stays.
        m_pTree->DeleteItem(TVI_ROOT);
        // The null list makes each child's absolute list equal to its relative one.
        FillFolder(desktop, nullptr, TVI_ROOT);
        desktop->Release();
    }
    SortChildren(TVI_ROOT);
}

void CNamespaceTree::FillFolder(IShellFolder* folder, LPCITEMIDLIST parentAbsoluteId, HTREEITEM parentItem)
{
    CWnd* owner = m_pTree->GetParent();
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)))
        return;
    const TraceClock::time_point begun = TraceStart(TraceArea::Tree);
    // The children there already: those listed again stay as they are, the others go once the
    // whole folder has been listed.
    std::vector<HTREEITEM> gone;
    for (HTREEITEM child = m_pTree->GetChildItem(parentItem); child; child = m_pTree->GetNextSiblingItem(child))
        gone.push_back(child);
    // A match is taken out of gone, so what remains at the end is what the folder no longer lists.
    // With A, B and C in the tree and A, C and D listed, A and C stay, D is inserted and B is left
    // over for deletion.
    auto inTree = [&](LPCITEMIDLIST id) {
        const auto there = std::find_if(gone.begin(), gone.end(), [&](HTREEITEM child) {
            const FolderItemData* record = RecordOf(static_cast<LPARAM>(m_pTree->GetItemData(child)));
            return record && record->relativeId && SameItem(record->relativeId, id);
        });
        if (there == gone.end())
            return false;
        gone.erase(there);
        return true;
    };
    IEnumIDList* enumerator = nullptr;
    LPITEMIDLIST id = nullptr;
    // Starts as a failure, so that an enumeration that never begins deletes no children.
    HRESULT listed = E_FAIL;
    if (SUCCEEDED(folder->EnumObjects(owner ? owner->GetSafeHwnd() : nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS,
                                      &enumerator))) {
        HTREEITEM previous = nullptr;
        char name[MAX_PATH];
        while ((listed = enumerator->Next(1, &id, nullptr)) == S_OK) {
            ULONG attributes = SFGAO_FOLDER;
            LPCITEMIDLIST ids[] = {id};
            folder->GetAttributesOf(1, ids, &attributes);
            // The folder test comes first: an item that has stopped being a folder is not matched,
            // stays in gone and leaves the tree.
            if (!(attributes & SFGAO_FOLDER) || inTree(id)) {
                allocator->Free(id);
                id = nullptr;
                continue;
            }
            // Whether the folder has sub-folders is read when its row needs it (OnGetDispInfo):
            // a long listing is mostly never drawn.
            TVINSERTSTRUCTA insert{};
            insert.hParent = parentItem;
            insert.hInsertAfter = previous;
            insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
            insert.item.cChildren = I_CHILDRENCALLBACK;
            // Until InsertItem succeeds the record belongs to this loop, and each failure after
            // this point has to free it.
            auto* record = static_cast<FolderItemData*>(allocator->Alloc(sizeof(FolderItemData)));
            if (!record)
                break;
            *record = FolderItemData{nullptr, nullptr, nullptr};
            // A record whose lists cannot be had ends the folder like a record that cannot.
            if (!GetDisplayText(folder, id, SHGDN_NORMAL, name) ||
                !(record->absoluteId = IdListConcat(parentAbsoluteId, id)) ||
                !(record->relativeId = IdListCopyItem(allocator, id))) {
                FreeRecord(reinterpret_cast<DWORD_PTR>(record));
                break;
            }
            insert.item.iImage = GetIconIndex(record->absoluteId, kIconFlags);
            insert.item.iSelectedImage = GetIconIndex(record->absoluteId, kIconFlags | SHGFI_OPENICON);
            // Set only once both lists exist, together with AddRef: FreeRecord releases any folder
            // it finds, so on the earlier failure path it must still be null.
            record->parentFolder = folder;
            folder->AddRef();
            insert.item.pszText = name;
            insert.item.lParam = reinterpret_cast<LPARAM>(record);
            if (HTREEITEM inserted = m_pTree->InsertItem(&insert))
                previous = inserted;
            else
                FreeRecord(reinterpret_cast<DWORD_PTR>(record));
            allocator->Free(id);
            id = nullptr;
        }
    }
    if (enumerator)
        enumerator->Release();
    // Frees the list still held when the loop was left by a break; after a normal end id is null
    // and this does nothing.
    allocator->Free(id);
    allocator->Release();
    // S_FALSE means the enumeration reached its end. After a break listed is still S_OK, and after
    // an error it is a failure code, so a partial listing removes nothing.
    if (listed == S_FALSE)
        for (HTREEITEM child : gone)
            m_pTree->DeleteItem(child);
    TraceStage("tree's first listing");
    // Asked first because TraceFilled walks all the children to count them.
    if (Tracing(TraceArea::Tree))
        TraceFilled(*m_pTree, parentAbsoluteId, parentItem, TraceMsSince(begun));
}

void CNamespaceTree::SortChildren(HTREEITEM item)
{
    TVSORTCB sort{item, CompareItems, 0};
    m_pTree->SortChildrenCB(&sort);
}

int CNamespaceTree::CompareItems(LPARAM data1, LPARAM data2, LPARAM)
{
    const FolderItemData* first = RecordOf(data1);
    const FolderItemData* second = RecordOf(data2);
    if (!first || !second || !first->parentFolder)
        return 0;
    // Both items are siblings, so the first one's parent can compare the two relative lists.
    const HRESULT order = first->parentFolder->CompareIDs(0, first->relativeId, second->relativeId);
    // The order is a signed 16-bit number in the low half of the result: 0xFFFF has to become -1,
    // not 65535, which the cast to short does. A failed comparison counts as equal.
    return FAILED(order) ? 0 : static_cast<short>(HRESULT_CODE(order));
}

BOOL CNamespaceTree::GetSelectedFolderPath(CString& path)
{
    return GetItemFolderPath(m_pTree->GetSelectedItem(), path);
}

BOOL CNamespaceTree::GetItemFolderPath(HTREEITEM item, CString& path)
{
    if (!item)
        return FALSE;
    const FolderItemData* record = RecordOf(static_cast<LPARAM>(m_pTree->GetItemData(item)));
    // Binding also proves that the record, its parent folder and its relative list are there,
    // which FileSystemPath uses unchecked.
    IShellFolder* folder = BindRecord(record);
    if (!folder)
        return FALSE;
    const BOOL found = FileSystemPath(*record, path);
    folder->Release();
    return found;
}

// The expand mark of one item, once: the tree keeps the answer.
void CNamespaceTree::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    TVITEMA& item = reinterpret_cast<NMTVDISPINFOA*>(pNMHDR)->item;
    if (!(item.mask & TVIF_CHILDREN))
        return;
    const FolderItemData* record = RecordOf(item.lParam);
    ULONG attributes = 0;
    if (record && record->parentFolder && record->relativeId) {
        attributes = SFGAO_HASSUBFOLDER;
        LPCITEMIDLIST ids[] = {record->relativeId};
        record->parentFolder->GetAttributesOf(1, ids, &attributes);
    }
    // An item without a usable record keeps attributes at 0 and so gets no expand mark.
    item.cChildren = (attributes & SFGAO_HASSUBFOLDER) ? 1 : 0;
    item.mask |= TVIF_DI_SETITEM;
}

// A folder of the file system is filled once; a virtual one (the computer, whose volumes come
// and go) is listed again at each expansion.
void CNamespaceTree::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* info = reinterpret_cast<NMTREEVIEWA*>(pNMHDR);
    const TVITEMA& item = info->itemNew;
    const FolderItemData* record = RecordOf(item.lParam);
    // Filled before: also every collapse.
    const bool filled = (item.state & TVIS_EXPANDEDONCE) != 0;
    // A collapse arrives with filled set but another action, so it lists nothing. The pointer
    // tests must precede InFileSystem, which uses them unchecked.
    const bool again = filled && info->action == TVE_EXPAND && record && record->parentFolder && record->relativeId &&
                       !InFileSystem(*record);
    if (record && (!filled || again)) {
        if (IShellFolder* folder = BindRecord(record)) {
            // The new records hold their own references to folder, so it can be released right
            // after.
            FillFolder(folder, record->absoluteId, item.hItem);
            folder->Release();
        }
        SortChildren(item.hItem);
    }
    *pResult = 0;
}

// A newly selected folder gets its children at once, and is marked so that its expansion
// does not fill it again.
BOOL CNamespaceTree::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult, CString& folder)
{
    *pResult = 0;
    const HTREEITEM selected = m_pTree->GetSelectedItem();
    if (!selected)
        return FALSE;
    const FolderItemData* record = RecordOf(static_cast<LPARAM>(m_pTree->GetItemData(selected)));
    IShellFolder* bound = BindRecord(record);
    if (!bound)
        return FALSE;
    const BOOL found = FileSystemPath(*record, folder);
    TVITEMA item = reinterpret_cast<NMTREEVIEWA*>(pNMHDR)->itemNew;
    if (item.cChildren == 1 && !(item.state & TVIS_EXPANDEDONCE)) {
        FillFolder(bound, record->absoluteId, selected);
        SortChildren(selected);
        // The tree changes a state bit only when the mask names the state and stateMask names the
        // bit. OnItemExpanding reads this bit as filled.
        item.mask |= TVIF_STATE;
        item.state |= TVIS_EXPANDEDONCE;
        item.stateMask |= TVIS_EXPANDEDONCE;
        m_pTree->SetItem(&item);
    }
    bound->Release();
    return found;
}
