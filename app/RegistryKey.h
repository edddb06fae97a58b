// One open key of the settings store. Failures are never reported beyond the return values:
// reads give their defaults and writes are simply not done.
#pragma once

#include "platform/core/String.h"
#include "platform/registry/Registry.h"

class CRegistryKey {
public:
    CRegistryKey() = default;
    ~CRegistryKey() { Close(); }
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Both close a key held before, so that no handle is left open.
    BOOL Open(HKEY parent, const char* subKey);
    BOOL Create(HKEY parent, const char* subKey);
    void Close();

    // Any stored value of up to 4 bytes, whatever its type, little-endian and zero-extended.
    int GetDWORD(const char* name, int defaultValue);
    BOOL SetDWORD(const char* name, int value);
    // The stored bytes up to the first zero.
    void GetString(const char* name, CString& value, const char* defaultValue);
    BOOL SetString(const char* name, const CString& value);

    HKEY m_hKey = nullptr;
};
