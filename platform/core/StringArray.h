// CStringArray: a growable array of CString.
#pragma once

#include "platform/core/String.h"

#include <vector>

// Keeps strings in a std::vector behind an int-indexed interface, where an empty array has size 0
// and upper bound -1. Indices are not checked, so callers keep them from 0 to GetUpperBound().
class CStringArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }

    const CString& GetAt(int i) const { return m_items[static_cast<size_t>(i)]; }
    CString& ElementAt(int i) { return m_items[static_cast<size_t>(i)]; }
    const CString& operator[](int i) const { return GetAt(i); }
    CString& operator[](int i) { return ElementAt(i); }
    void SetAt(int i, const CString& s) { ElementAt(i) = s; }

    // The new last index is the added string's own: the first Add returns 0.
    int Add(const CString& s)
    {
        m_items.push_back(s);
        return GetUpperBound();
    }
    int Add(CString&& s)
    {
        m_items.push_back(std::move(s));
        return GetUpperBound();
    }
    // Later strings move down by count, and i + count must not exceed GetSize().
    void RemoveAt(int i, int count = 1) { m_items.erase(m_items.begin() + i, m_items.begin() + i + count); }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<CString> m_items;
};
