// Tree paths: the display names from the top level down, each followed by "/", so that a
// path never matches the beginning of a sibling's longer name.
#include "tree/NamespaceTree.h"

#include "platform/files/FullPath.h"

#include <cstdlib>
#include <string>

namespace {
// The real path of a folder, so that links and relative names compare as the same folder.
std::string RealPath(const CString& folder)
{
    char* real = _fullpath(nullptr, folder, 0);
    if (!real)
        return std::string();
    std::string path(real);
    std::free(real);  // NOLINT(cppcoreguidelines-owning-memory): _fullpath's result is malloc'd
    return path;
}

// Whether the folder is base or lies below it.
bool Holds(const std::string& base, const std::string& folder)
{
    if (base.empty() || folder.compare(0, base.size(), base) != 0)
        return false;
    return folder.size() == base.size() || base.back() == '/' || folder[base.size()] == '/';
}
}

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

// Home, or the shortest folder of the top level that holds the folder, comes first (Desktop
// and Pictures lie in Home); else the deepest folder of a virtual one (a volume rather than
// "File System"). From there the levels are opened name by name. Nothing is selected on the
// way, since a selection sets the current folder: a folder the tree cannot reach (inside a
// hidden folder) leaves the selection as it was.
BOOL CNamespaceTree::SelectFolderPath(const CString& folder)
{
    const std::string target = RealPath(folder);
    if (target.empty())
        return FALSE;
    HTREEITEM item = nullptr;
    std::string base;
    for (HTREEITEM top = m_pTree->GetRootItem(); top; top = m_pTree->GetNextSiblingItem(top)) {
        CString path;
        if (!GetItemFolderPath(top, path))
            continue;
        const std::string real = RealPath(path);
        if (Holds(real, target) && (!item || real.size() < base.size())) {
            item = top;
            base = real;
        }
    }
    for (HTREEITEM top = m_pTree->GetRootItem(); top && !item; top = m_pTree->GetNextSiblingItem(top)) {
        CString path;
        if (GetItemFolderPath(top, path) || !m_pTree->ItemHasChildren(top))
            continue;
        m_pTree->Expand(top, TVE_EXPAND);
        for (HTREEITEM child = m_pTree->GetChildItem(top); child; child = m_pTree->GetNextSiblingItem(child)) {
            const std::string real = GetItemFolderPath(child, path) ? RealPath(path) : std::string();
            if (Holds(real, target) && real.size() > base.size()) {
                item = child;
                base = real;
            }
        }
    }
    if (!item)
        return FALSE;
    for (size_t start = base.size(); start < target.size();) {
        if (target[start] == '/') {
            ++start;
            continue;
        }
        const size_t end = std::min(target.find('/', start), target.size());
        const std::string name = target.substr(start, end - start);
        m_pTree->Expand(item, TVE_EXPAND);
        HTREEITEM child = m_pTree->GetChildItem(item);
        while (child && m_pTree->GetItemText(child).str() != name)
            child = m_pTree->GetNextSiblingItem(child);
        if (!child)
            return FALSE;
        item = child;
        start = end;
    }
    m_pTree->Select(item, TVGN_CARET);
    m_pTree->EnsureVisible(item);
    return TRUE;
}
