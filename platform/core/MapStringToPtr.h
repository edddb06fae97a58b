// CMapStringToPtr: a hash map from text to untyped pointers, iterated with POSITION.
#pragma once

#include "platform/core/String.h"

#include <string>
#include <unordered_map>

struct __POSITION;
using POSITION = __POSITION*;

class CMapStringToPtr {
public:
    // The block size only tuned the framework's allocator; the map grows as it needs.
    explicit CMapStringToPtr(int blockSize = 10) { (void)blockSize; }

    int GetCount() const { return static_cast<int>(m_map.size()); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_map.empty(); }

    BOOL Lookup(const char* key, void*& value) const;
    void SetAt(const char* key, void* value) { m_map[key] = value; }
    void*& operator[](const char* key) { return m_map[key]; }
    BOOL RemoveKey(const char* key) { return m_map.erase(key) != 0; }
    void RemoveAll() { m_map.clear(); }

    POSITION GetStartPosition() const;
    // Fills key and value of the entry at pos and moves pos on (null after the last one).
    void GetNextAssoc(POSITION& pos, CString& key, void*& value) const;

private:
    using Map = std::unordered_map<std::string, void*>;
    Map m_map;
};
