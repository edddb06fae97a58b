#include "picture/Picture.h"

#include "platform/window/Screen.h"

#include <memory>

bool CPicture::Load()
{
    if (LookupCache())
        return true;
    if (!m_bReadsFiles) {
        m_pBits = nullptr;
        m_nWidth = m_nHeight = 0;
        DrawFailMark();
        return false;
    }
    BeginWaitCursor();
    bool loaded = false;
    try {
        loaded = DecodeIntoCache();
    } catch (...) {
        EndWaitCursor();
        throw;
    }
    if (!loaded)
        DrawFailMark();
    EndWaitCursor();
    return loaded;
}

bool CPicture::DecodeIntoCache()
{
    // Until the new bitmap stands, nothing may point at the previous one with the new size.
    m_pBits = nullptr;
    DecodedBitmap bitmap = Decode();
    if (!bitmap.pBits || bitmap.nWidth == 0 || bitmap.nHeight == 0) {
        m_nWidth = m_nHeight = 0;
        return false;
    }
    StoreInCache(std::move(bitmap));
    return true;
}

void CPicture::Adopt(const CString& path, DecodedBitmap bitmap)
{
    m_strFile = path;
    try {
        StoreInCache(std::move(bitmap));
    } catch (...) {
        // The bitmap is gone; Show decodes the picture itself.
    }
}

bool CPicture::IsCached(const CString& path) const
{
    void* value = nullptr;
    return m_mapCache.Lookup(path, value);
}

bool CPicture::LookupCache()
{
    void* value = nullptr;
    if (!m_mapCache.Lookup(m_strFile, value))
        return false;
    PictureCacheEntry* entry = static_cast<PictureCacheEntry*>(value);
    m_nWidth = entry->nWidth;
    m_nHeight = entry->nHeight;
    m_pBits = entry->pBits;
    entry->nLastUse = m_nClock++;
    return true;
}

void CPicture::StoreInCache(DecodedBitmap bitmap)
{
    PictureCacheEntry* entry = nullptr;
    try {
        void* value = nullptr;
        if (m_mapCache.Lookup(m_strFile, value)) {
            entry = static_cast<PictureCacheEntry*>(value);
            delete[] entry->pBits;  // NOLINT(cppcoreguidelines-owning-memory): the entry owns its bits
            entry->pBits = nullptr;
        } else {
            auto fresh = std::make_unique<PictureCacheEntry>();
            m_mapCache.SetAt(m_strFile, fresh.get());
            entry = fresh.release();
        }
    } catch (...) {
        // The bitmap goes with the failure.
        m_pBits = nullptr;
        m_nWidth = m_nHeight = 0;
        throw;
    }
    entry->pBits = bitmap.pBits.release();
    entry->nWidth = bitmap.nWidth;
    entry->nHeight = bitmap.nHeight;
    m_pBits = entry->pBits;
    m_nWidth = entry->nWidth;
    m_nHeight = entry->nHeight;
    entry->nLastUse = m_nClock++;

    // Capacity 0 still keeps the bitmap that is about to be drawn.
    int capacity = m_nCacheSize < 1 ? 1 : m_nCacheSize;
    if (m_mapCache.GetCount() <= capacity)
        return;
    CString oldestKey;
    PictureCacheEntry* oldest = nullptr;
    CString key;
    for (POSITION pos = m_mapCache.GetStartPosition(); pos;) {
        void* value = nullptr;
        m_mapCache.GetNextAssoc(pos, key, value);
        PictureCacheEntry* candidate = static_cast<PictureCacheEntry*>(value);
        if (!oldest || candidate->nLastUse < oldest->nLastUse) {
            oldest = candidate;
            oldestKey = key;
        }
    }
    m_mapCache.RemoveKey(oldestKey);
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the cache owns its entries, and they their bits
    delete[] oldest->pBits;
    delete oldest;  // NOLINT(cppcoreguidelines-owning-memory): taken out of the cache above
}

void CPicture::EmptyCache()
{
    FreeCache();
    m_pBits = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
}

void CPicture::FreeCache()
{
    CString key;
    for (POSITION pos = m_mapCache.GetStartPosition(); pos;) {
        void* value = nullptr;
        m_mapCache.GetNextAssoc(pos, key, value);
        PictureCacheEntry* entry = static_cast<PictureCacheEntry*>(value);
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the cache owns its entries, and they their bits
        delete[] entry->pBits;
        delete entry;  // NOLINT(cppcoreguidelines-owning-memory): the map is emptied below
    }
    m_mapCache.RemoveAll();
}
