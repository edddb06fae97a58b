#include "tree/IdList.h"

#include <cstring>

namespace {

UINT ItemSize(LPCITEMIDLIST item)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(item);
    return static_cast<UINT>(bytes[0] | (bytes[1] << 8));
}

}

LPCITEMIDLIST IdListNext(LPCITEMIDLIST item)
{
    return reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE*>(item) + ItemSize(item));
}

UINT IdListSize(LPCITEMIDLIST list)
{
    if (!list)
        return 0;
    UINT size = 2;
    for (LPCITEMIDLIST item = list; ItemSize(item) != 0; item = IdListNext(item))
        size += ItemSize(item);
    return size;
}

LPITEMIDLIST IdListAlloc(UINT size)
{
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)))
        return nullptr;
    void* block = allocator->Alloc(size);
    allocator->Release();
    if (block)
        std::memset(block, 0, size);
    return static_cast<LPITEMIDLIST>(block);
}

// A null second list counts as an empty one, so that the result always ends in a terminator.
LPITEMIDLIST IdListConcat(LPCITEMIDLIST first, LPCITEMIDLIST second)
{
    UINT firstItems = first ? IdListSize(first) - 2 : 0;
    UINT secondSize = second ? IdListSize(second) : 2;
    LPITEMIDLIST list = IdListAlloc(firstItems + secondSize);
    if (!list)
        return nullptr;
    BYTE* bytes = reinterpret_cast<BYTE*>(list);
    if (first)
        std::memcpy(bytes, first, firstItems);
    if (second)
        std::memcpy(bytes + firstItems, second, secondSize);
    return list;
}

// The terminator is written, not copied: what follows the first item of a longer list is the
// next item's count.
LPITEMIDLIST IdListCopyItem(IMalloc* allocator, LPCITEMIDLIST list)
{
    UINT itemSize = ItemSize(list);
    BYTE* bytes = static_cast<BYTE*>(allocator->Alloc(itemSize + 2));
    if (!bytes)
        return nullptr;
    std::memcpy(bytes, list, itemSize);
    bytes[itemSize] = 0;
    bytes[itemSize + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}
