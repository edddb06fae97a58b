#include "platform/core/MapStringToPtr.h"

// A POSITION is the address of the map's own entry; the next one is found from its key.
namespace {
using Entry = std::pair<const std::string, void*>;

POSITION ToPosition(const Entry& e) { return reinterpret_cast<POSITION>(const_cast<Entry*>(&e)); }
}

BOOL CMapStringToPtr::Lookup(const char* key, void*& value) const
{
    auto it = m_map.find(key);
    if (it == m_map.end())
        return FALSE;
    value = it->second;
    return TRUE;
}

POSITION CMapStringToPtr::GetStartPosition() const { return m_map.empty() ? nullptr : ToPosition(*m_map.begin()); }

void CMapStringToPtr::GetNextAssoc(POSITION& pos, CString& key, void*& value) const
{
    const Entry* e = reinterpret_cast<const Entry*>(pos);
    key = e->first.c_str();
    value = e->second;
    auto it = m_map.find(e->first);
    ++it;
    pos = it == m_map.end() ? nullptr : ToPosition(*it);
}
