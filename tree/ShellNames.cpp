/*
 * Asks a folder for an item's name, which comes back in one of three STRRET forms, and brings each
 * into the caller's buffer as narrow text. Icon indices come straight from the shell.
 */
#include "tree/ShellNames.h"

#include "platform/shell/WideChar.h"

#include <cstring>

namespace {

void CopyName(const char* name, size_t room, char* text)
{
    // One byte is kept for the terminator: with room for 260, a longer name is cut to 259.
    size_t length = strnlen(name, room - 1);
    std::memcpy(text, name, length);
    text[length] = 0;
}

// The shell hands a wide name over to the caller, who frees it.
void FreeWideName(LPWSTR name)
{
    IMalloc* allocator = nullptr;
    if (SUCCEEDED(SHGetMalloc(&allocator))) {
        allocator->Free(name);
        allocator->Release();
    }
}

}

BOOL GetDisplayText(IShellFolder* folder, LPCITEMIDLIST relativeId, DWORD flags, char* text)
{
    STRRET name;
    if (FAILED(folder->GetDisplayNameOf(relativeId, flags, &name)))
        return FALSE;
    switch (name.uType) {
    case STRRET_WSTR: {
        // The length -1 includes the terminator; 0 means failure, also when the name does not fit.
        int written = WideCharToMultiByte(CP_ACP, 0, name.pOleStr, -1, text, MAX_PATH, nullptr, nullptr);
        FreeWideName(name.pOleStr);
        return written > 0;
    }
    case STRRET_OFFSET:
        // The name lies inside the item's own list, uOffset bytes from its start.
        CopyName(reinterpret_cast<const char*>(relativeId) + name.uOffset, MAX_PATH, text);
        return TRUE;
    case STRRET_CSTR:
        CopyName(name.cStr, MAX_PATH, text);
        return TRUE;
    }
    return FALSE;
}

int GetIconIndex(LPCITEMIDLIST absoluteId, UINT flags)
{
    SHFILEINFOA info{};
    SHGetFileInfoA(reinterpret_cast<LPCSTR>(absoluteId), 0, &info, sizeof info, flags);
    return info.iIcon;
}
