/*
 * Maps registry calls onto the parsed lines of the settings file. A handle holds only a path and
 * no values: queries fetch the lines through ReadSettingsFile, and changes pass UpdateSettingsFile
 * a callback that edits them. Opening or creating a key puts its handle in a set guarded by a
 * lock, and later calls look the handle up there before reading the object, so a closed handle
 * gives ERROR_INVALID_HANDLE.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/SettingsFile.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>

// A key handle holds its path below HKEY_CURRENT_USER; the root's path is empty.
struct HKEY__ {
    std::string path;
};

// Recognised by its address and never put in OpenKeys, so RegCloseKey does not try to delete it.
HKEY__ g_currentUserKey;

namespace {

std::mutex g_keysLock;

// Callers hold g_keysLock while they use the set. It is made at the first call, so it does not
// depend on the order in which globals are initialised.
std::set<HKEY>& OpenKeys()
{
    static std::set<HKEY> keys;
    return keys;
}

// The path of a handle that is open, or nothing for a handle that is not.
std::optional<std::string> KeyPath(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return std::string();
    std::lock_guard guard(g_keysLock);
    if (!OpenKeys().contains(key))
        return std::nullopt;
    // Copied while the lock is held, since RegCloseKey on another thread may delete the object as
    // soon as it is released.
    return key->path;
}

// A null or empty subKey gives the parent's own path. "Software" and "Tavilon" join to
// "Software\Tavilon"; below the root no backslash is put in front.
std::optional<std::string> SubKeyPath(HKEY parent, LPCSTR subKey)
{
    std::optional<std::string> path = KeyPath(parent);
    std::string_view sub = subKey ? subKey : "";
    if (!path || !RegistryText::IsValidKey(sub))
        return std::nullopt;
    if (!path->empty() && !sub.empty())
        *path += '\\';
    *path += sub;
    return path;
}

HKEY NewKey(std::string path)
{
    HKEY key = new HKEY__{std::move(path)};  // NOLINT(cppcoreguidelines-owning-memory): a handle, until RegCloseKey
    std::lock_guard guard(g_keysLock);
    OpenKeys().insert(key);
    return key;
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // Tested apart because SubKeyPath returns nothing both for a bad handle and for a bad sub key,
    // which need different errors.
    if (!KeyPath(parent))
        return ERROR_INVALID_HANDLE;
    std::optional<std::string> path = SubKeyPath(parent, subKey);
    if (!path)
        return ERROR_INVALID_PARAMETER;
    std::optional<RegistryText> lines = ReadSettingsFile();
    if (!lines)
        return ERROR_ACCESS_DENIED;
    if (!lines->HasKey(*path))
        return ERROR_FILE_NOT_FOUND;
    *result = NewKey(std::move(*path));
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                        LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!KeyPath(parent))
        return ERROR_INVALID_HANDLE;
    std::optional<std::string> path = SubKeyPath(parent, subKey);
    if (!path)
        return ERROR_INVALID_PARAMETER;
    bool added = false;
    // The handle is made only after the update succeeded, so a failed call leaves nothing to
    // close.
    if (!UpdateSettingsFile([&](RegistryText& lines) { added = lines.AddKey(*path); }))
        return ERROR_ACCESS_DENIED;
    if (disposition)
        *disposition = added ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewKey(std::move(*path));
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    {
        // Of two threads closing the same handle, only the one that erases it goes on to delete
        // it.
        std::lock_guard guard(g_keysLock);
        if (OpenKeys().erase(key) == 0)
            return ERROR_INVALID_HANDLE;
    }
    delete key;  // NOLINT(cppcoreguidelines-owning-memory): made by NewKey
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    std::optional<std::string> path = KeyPath(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    std::optional<RegistryText> lines = ReadSettingsFile();
    if (!lines)
        return ERROR_ACCESS_DENIED;
    std::optional<RegistryValue> value = lines->FindValue(*path, name ? name : "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    DWORD needed = static_cast<DWORD>(value->data.size());
    if (data) {
        // For a 4-byte value and *size 2, *size becomes 4 and data stays untouched, though *type
        // is already set.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (needed > 0)
            std::memcpy(data, value->data.data(), needed);
    }
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    std::optional<std::string> path = KeyPath(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    std::string_view valueName = name ? name : "";
    if ((!data && size > 0) || !RegistryText::IsValidName(valueName))
        return ERROR_INVALID_PARAMETER;
    // The file has no section for the root itself.
    if (path->empty())
        return ERROR_ACCESS_DENIED;
    RegistryValue value{type, std::vector<BYTE>(data, data + size)};
    // SetValue adds the section again if it has gone from the file since the key was opened.
    if (!UpdateSettingsFile([&](RegistryText& lines) { lines.SetValue(*path, valueName, value); }))
        return ERROR_WRITE_FAULT;
    return ERROR_SUCCESS;
}
