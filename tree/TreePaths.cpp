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
// that match, the later one stays selected. Siblings share their parent's tree path: only
// the name that follows it in the target is compared with each.
void CNamespaceTree::SelectTreePathFrom(HTREEITEM item)
{
    if (!item)
        return;
    m_strTreePath = "";
    AppendTreePath(m_pTree->GetParentItem(item));
    const std::string& target = m_strTarget.str();
    const size_t start = m_strTreePath.str().size();
    if (target.compare(0, start, m_strTreePath.str()) != 0)
        return;
    for (; item; item = m_pTree->GetNextSiblingItem(item)) {
        const CString text = m_pTree->GetItemText(item);
        const std::string& name = text.str();
        const size_t end = start + name.size();
        if (end >= target.size() || target[end] != '/' || target.compare(start, name.size(), name) != 0)
            continue;
        m_pTree->Select(item, TVGN_CARET);
        m_pTree->EnsureVisible(item);
        if (m_pTree->ItemHasChildren(item))
            SelectTreePathFrom(m_pTree->GetChildItem(item));
    }
}
