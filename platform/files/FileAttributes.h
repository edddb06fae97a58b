// GetFileAttributesA: what a path names, following links.
#pragma once

#include "platform/core/Types.h"

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;  // neither a regular file nor a folder
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// INVALID_FILE_ATTRIBUTES when the path names nothing (or a dangling link).
DWORD GetFileAttributesA(LPCSTR fileName);
