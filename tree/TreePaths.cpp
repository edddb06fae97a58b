// Tree paths: the display names from the top level down, each followed by "/", so that a
// path never matches the beginning of a sibling's longer name.
#include "tree/NamespaceTree.h"

CString CNamespaceTree::GetTreePath()
{
    m_strTreePath = "";
    AppendTreePath(m_pTree->GetSelectedItem());
    return m_strTreePath;
}

void CNamespaceTree::AppendTreePath(HTREEITEM item)
{
    if (!item)
        return;
    AppendTreePath(m_pTree->GetParentItem(item));
    m_strTreePath += m_pTree->GetItemText(item);
    m_strTreePath += "/";
}

void CNamespaceTree::SelectTreePath(const CString& target)
{
    m_strTarget = target;
    SelectTreePathFrom(m_pTree->GetRootItem());
}

// Selecting an item fills its children, so the search goes on below it; of two siblings
// that match, the later one stays selected.
void CNamespaceTree::SelectTreePathFrom(HTREEITEM item)
{
    for (; item; item = m_pTree->GetNextSiblingItem(item)) {
        m_strTreePath = "";
        AppendTreePath(item);
        const std::string& path = m_strTreePath.str();
        if (m_strTarget.str().compare(0, path.size(), path) != 0)
            continue;
        m_pTree->Select(item, TVGN_CARET);
        m_pTree->EnsureVisible(item);
        if (m_pTree->ItemHasChildren(item))
            SelectTreePathFrom(m_pTree->GetChildItem(item));
    }
}
