// The desktop's folder namespace: item ID lists, the shell allocator, folders and their
// enumerators, small icons and file-system paths, under the shell's own names and numbers.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/window/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using HRESULT = LONG;
using USHORT = std::uint16_t;
using SIZE_T = std::size_t;
using DWORD_PTR = std::uintptr_t;
using WCHAR = wchar_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;

// The system image list; what it holds is in platform/shell/ShellIcons.h.
struct _IMAGELIST;
using HIMAGELIST = _IMAGELIST*;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr HRESULT MAKE_HRESULT(unsigned severity, unsigned facility, unsigned code)
{
    return static_cast<HRESULT>((severity << 31) | (facility << 16) | (code & 0xFFFFu));
}
constexpr WORD HRESULT_CODE(HRESULT hr) { return static_cast<WORD>(static_cast<DWORD>(hr) & 0xFFFFu); }

constexpr int MAX_PATH = 260;

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using REFIID = const IID&;
inline bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}
inline constexpr IID IID_IShellFolder = {0x000214E6, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Item ID lists: each item is a 16-bit little-endian byte count (the count's own two bytes
// included) and the bytes only the shell reads; a count of 0 ends the list. Items start at any
// byte, so the structures are packed.
#pragma pack(push, 1)
struct SHITEMID {
    USHORT cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
#pragma pack(pop)
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

// Display names.
constexpr UINT STRRET_WSTR = 0;    // pOleStr, from the shell allocator: the caller frees it
constexpr UINT STRRET_OFFSET = 1;  // uOffset: a string inside the item's ID list
constexpr UINT STRRET_CSTR = 2;    // cStr
struct STRRET {
    UINT uType;
    union {
        LPWSTR pOleStr;
        UINT uOffset;
        char cStr[MAX_PATH];
    };
};
constexpr DWORD SHGDN_NORMAL = 0;

// Enumeration flags. The namespace holds folders only, so no enumeration yields a file, and
// hidden (dot) names are never listed.
constexpr DWORD SHCONTF_FOLDERS = 0x20;
constexpr DWORD SHCONTF_NONFOLDERS = 0x40;

// Attributes.
constexpr ULONG SFGAO_FOLDER = 0x20000000;
constexpr ULONG SFGAO_FILESYSTEM = 0x40000000;
constexpr ULONG SFGAO_HASSUBFOLDER = 0x80000000;

// Interfaces are reference counted: a new one comes with one reference, Release of the last
// one destroys it.
struct IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IMalloc : IUnknown {
    // Null when the memory cannot be had.
    virtual void* Alloc(SIZE_T cb) = 0;
    virtual void Free(void* pv) = 0;

protected:
    ~IMalloc() = default;
};

struct IEnumIDList : IUnknown {
    // Up to celt relative ID lists, each from the shell allocator (the caller frees them):
    // S_OK when celt were given, S_FALSE when the folder ran out, an error otherwise (the
    // ones given so far stay valid). pceltFetched may be null when celt is 1.
    virtual HRESULT Next(ULONG celt, LPITEMIDLIST* rgelt, ULONG* pceltFetched) = 0;

protected:
    ~IEnumIDList() = default;
};

struct IBindCtx;

struct IShellFolder : IUnknown {
    // A folder that cannot be read gives an enumerator without items, not an error.
    virtual HRESULT EnumObjects(HWND hwndOwner, DWORD grfFlags, IEnumIDList** ppenumIDList) = 0;
    // The folder that pidl (relative, one item or more) names, with riid IID_IShellFolder.
    virtual HRESULT BindToObject(LPCITEMIDLIST pidl, IBindCtx* pbc, REFIID riid, void** ppv) = 0;
    // The order of two relative ID lists in the low 16 bits of a success code, as a signed
    // number: negative when pidl1 comes first.
    virtual HRESULT CompareIDs(LPARAM lParam, LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) = 0;
    // rgfInOut: the attributes asked for; on return those that all cidl items have.
    virtual HRESULT GetAttributesOf(UINT cidl, LPCITEMIDLIST* apidl, ULONG* rgfInOut) = 0;
    virtual HRESULT GetDisplayNameOf(LPCITEMIDLIST pidl, DWORD uFlags, STRRET* pName) = 0;

protected:
    ~IShellFolder() = default;
};

HRESULT SHGetMalloc(IMalloc** ppMalloc);
HRESULT SHGetDesktopFolder(IShellFolder** ppshf);

// Small icons of the system image list.
constexpr UINT SHGFI_SMALLICON = 0x1;
constexpr UINT SHGFI_OPENICON = 0x2;
constexpr UINT SHGFI_PIDL = 0x8;
constexpr UINT SHGFI_SYSICONINDEX = 0x4000;
struct SHFILEINFOA {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    char szDisplayName[MAX_PATH];
    char szTypeName[80];
};
// With SHGFI_SYSICONINDEX: the handle of the system image list, and in psfi->iIcon the index
// of the icon of pszPath (an absolute ID list with SHGFI_PIDL; "/" or "C:\" name the file
// system's root). 0 for any other request.
DWORD_PTR SHGetFileInfoA(LPCSTR pszPath, DWORD dwFileAttributes, SHFILEINFOA* psfi, UINT cbFileInfo, UINT uFlags);

// The file-system path of an absolute ID list, whole whatever its length (Linux paths run past
// MAX_PATH, so it is given as a string); FALSE, with path unchanged, for virtual folders.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, CString& path);
