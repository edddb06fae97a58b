// Operations on item ID lists; they keep no state. Lists come from the shell allocator.
#pragma once

#include "platform/shell/Shell.h"

// The item that follows item.
LPCITEMIDLIST IdListNext(LPCITEMIDLIST item);
// 0 for a null list; otherwise the bytes of all items and of the terminator.
UINT IdListSize(LPCITEMIDLIST list);
// size bytes from the shell allocator, zero-filled; null when there are none.
LPITEMIDLIST IdListAlloc(UINT size);
// The items of first (none when it is null) followed by those of second; null when the
// allocation fails.
LPITEMIDLIST IdListConcat(LPCITEMIDLIST first, LPCITEMIDLIST second);
// A one-item list with the first item of list, from the given allocator; null when it fails.
LPITEMIDLIST IdListCopyItem(IMalloc* allocator, LPCITEMIDLIST list);
