/*
 * Wraps one registry handle and turns numbers and strings into stored bytes and back. Open or
 * Create sets the handle, the getters and setters work through it, and Close or the destructor
 * releases it. Without a handle, reads give the caller's default and writes return FALSE.
 */
#include "app/RegistryKey.h"

#include <vector>

BOOL CRegistryKey::Open(HKEY parent, const char* subKey)
{
    Close();
    return RegOpenKeyExA(parent, subKey, 0, KEY_ALL_ACCESS, &m_hKey) == ERROR_SUCCESS;
}

BOOL CRegistryKey::Create(HKEY parent, const char* subKey)
{
    Close();
    DWORD disposition = 0;
    return RegCreateKeyExA(parent, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_hKey,
                           &disposition) == ERROR_SUCCESS;
}

void CRegistryKey::Close()
{
    if (m_hKey) {
        RegCloseKey(m_hKey);
        // Cleared so that a second Close, such as the destructor's after an explicit one, does
        // nothing.
        m_hKey = nullptr;
    }
}

int CRegistryKey::GetDWORD(const char* name, int defaultValue)
{
    if (!m_hKey)
        return defaultValue;
    BYTE bytes[4] = {};
    DWORD size = sizeof bytes;
    if (RegQueryValueExA(m_hKey, name, nullptr, nullptr, bytes, &size) != ERROR_SUCCESS)
        return defaultValue;
    // The bytes 2C 01 00 00 give 0x12C, which is 300. The top byte is widened before its shift,
    // since 0x80 shifted by 24 does not fit an int.
    DWORD value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<DWORD>(bytes[3]) << 24;
    return static_cast<int>(value);
}

BOOL CRegistryKey::SetDWORD(const char* name, int value)
{
    if (!m_hKey)
        return FALSE;
    DWORD number = static_cast<DWORD>(value);
    const BYTE bytes[4] = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
                           static_cast<BYTE>(number >> 24)};
    return RegSetValueExA(m_hKey, name, 0, REG_DWORD, bytes, sizeof bytes) == ERROR_SUCCESS;
}

void CRegistryKey::GetString(const char* name, CString& value, const char* defaultValue)
{
    value.Empty();
    DWORD size = 0;
    // This query passes no buffer and only learns the size; the one below fetches the bytes.
    if (m_hKey && RegQueryValueExA(m_hKey, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        // One zero more than the value holds, so that a value without its own zero ends too.
        std::vector<char> bytes(size + 1, 0);
        if (RegQueryValueExA(m_hKey, name, nullptr, nullptr, reinterpret_cast<BYTE*>(bytes.data()), &size) ==
            ERROR_SUCCESS) {
            value = bytes.data();
            return;
        }
    }
    value = defaultValue;
}

BOOL CRegistryKey::SetString(const char* name, const CString& value)
{
    if (!m_hKey)
        return FALSE;
    // The added one stores the closing zero too, so "abc" takes 4 bytes.
    return RegSetValueExA(m_hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                          static_cast<DWORD>(value.GetLength()) + 1) == ERROR_SUCCESS;
}
