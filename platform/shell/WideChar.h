// Conversion of wide strings into the system's code page, which is UTF-8 here.
#pragma once

#include "platform/shell/Shell.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// cchWideChar -1: the string up to and including its terminator. cbMultiByte 0: only the size
// needed is returned. Otherwise the bytes written, or 0 when they do not fit (nothing is then
// written). A code point that cannot be written becomes '?'.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar);
