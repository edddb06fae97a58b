// The registry functions the system calls. HKEY_CURRENT_USER is one file per user,
// $XDG_CONFIG_HOME/tavilon/settings.reg (XDG_CONFIG_HOME defaults to $HOME/.config), in the
// registry-export text format:
//
//     REGEDIT4
//
//     [Software\Tavilon]
//     "PreViewX"=dword:00000063
//     "LastUsedFolder"="Home/Pictures/"
//     "Shape"=hex:01,02
//
// Section names are key paths below HKEY_CURRENT_USER (the file is that root, so its name is
// not repeated). Strings escape only backslash and double quote; every other byte, UTF-8
// included, is kept as it is. A REG_DWORD of 4 bytes is written as dword: with eight digits
// (fewer do not parse, so a cut-off line cannot pass for a smaller number), REG_BINARY as
// hex:, anything else (other types, strings the text form cannot carry) as hex(type):.
// Key and value names compare without regard to ASCII case.
//
// Every write re-reads the file and replaces it atomically (a temporary file beside it,
// flushed, then renamed) while holding a lock on settings.reg.lock, so writers in several
// processes lose nothing. A line that cannot be parsed reads as missing and is written back as
// it was. A file that cannot be read, is no regular file or is too large for a settings file
// makes opening keys and writing fail; it is never replaced. Neither is a file without write
// permission.
#pragma once

#include "platform/core/Types.h"

using LSTATUS = LONG;
using REGSAM = DWORD;
using PHKEY = HKEY*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// The root key object; its address is the predefined handle.
extern HKEY__ g_currentUserKey;
inline constexpr HKEY HKEY_CURRENT_USER = &g_currentUserKey;

constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_WRITE_FAULT = 29;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_MORE_DATA = 234;

constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Opens an existing key: one that has a section of its own or below it.
LSTATUS RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Opens the key, adding its section to the file when it has none.
LSTATUS RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                        LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LSTATUS RegCloseKey(HKEY key);
// With data null, *size receives the value's size; a buffer smaller than the value gives
// ERROR_MORE_DATA with the size needed in *size. A null or empty name is the key's default value.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
