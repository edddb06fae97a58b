// CNamespaceTree: fills the folder tree with the shell's folders, level by level as they are
// needed, gives the file-system path of the selected item, and finds items by tree paths
// (each item's display name followed by "/", from the top level down).
#pragma once

#include "platform/afx/TreeCtrl.h"
#include "platform/shell/Shell.h"

// The data value of every tree item, from the shell allocator. The record holds one
// reference to parentFolder; absoluteId is the parent's absolute list followed by relativeId.
// It is freed, with both lists, when its item leaves the tree.
struct FolderItemData {
    IShellFolder* parentFolder;
    LPITEMIDLIST relativeId;
    LPITEMIDLIST absoluteId;
};

class CNamespaceTree {
public:
    explicit CNamespaceTree(CTreeCtrl* pTree);
    virtual ~CNamespaceTree() = default;

    void SetSystemImageList();
    void FillRoot();
    // Inserts the sub-folders of folder under parentItem (TVI_ROOT for the desktop, whose
    // absolute list is null), in the order of enumeration. Children there already stay when
    // the folder still lists them and are deleted when it does not.
    void FillFolder(IShellFolder* folder, LPCITEMIDLIST parentAbsoluteId, HTREEITEM parentItem);
    void SortChildren(HTREEITEM item);
    static int CompareItems(LPARAM data1, LPARAM data2, LPARAM sortValue);
    BOOL GetSelectedFolderPath(CString& path);
    BOOL GetItemFolderPath(HTREEITEM item, CString& path);

    // The reflected notifications; the result lets the control go on.
    void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    // The children count of an item asked for by the tree: 1 when the shell reports sub-folders.
    void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    // folder := the path of the newly selected item when it has one (TRUE).
    BOOL OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult, CString& folder);

    CString GetTreePath();
    void AppendTreePath(HTREEITEM item);
    void SelectTreePath(const CString& target);
    void SelectTreePathFrom(HTREEITEM item);
    // Selects the item of a file-system folder, opening the levels on the way; FALSE, with
    // nothing selected, when the tree does not reach it.
    BOOL SelectFolderPath(const CString& folder);

    CTreeCtrl* m_pTree;
    CString m_strTreePath;
    CString m_strTarget;
};
