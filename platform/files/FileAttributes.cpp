/*
 * Reduces what stat reports to a single attribute; any failure of stat, not just a missing name,
 * gives INVALID_FILE_ATTRIBUTES.
 */
#include "platform/files/FileAttributes.h"

#include <sys/stat.h>

DWORD GetFileAttributesA(LPCSTR fileName)
{
    struct stat info;
    if (stat(fileName, &info) != 0)
        return INVALID_FILE_ATTRIBUTES;
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return S_ISREG(info.st_mode) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_SYSTEM;
}
