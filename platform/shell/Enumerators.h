// The enumerators of the folders: a list made in advance for the virtual folders, the folder's
// own listing, read as it is asked for, for the file system's.
#pragma once

#include "platform/shell/Places.h"


// Null only when there is no memory; a folder that cannot be read gives an empty one.
IEnumIDList* NewListEnumerator(std::vector<ItemEntry> entries);
IEnumIDList* NewDirectoryEnumerator(const std::string& path, bool remote);
