// The names and icons that the folder tree shows for the shell's items.
#pragma once

#include "platform/shell/Shell.h"

// The item's display name in text (MAX_PATH bytes); FALSE when the folder gives none.
BOOL GetDisplayText(IShellFolder* folder, LPCITEMIDLIST relativeId, DWORD flags, char* text);
// The index of the item's small icon in the system image list.
int GetIconIndex(LPCITEMIDLIST absoluteId, UINT flags);
