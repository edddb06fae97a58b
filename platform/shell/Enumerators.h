// The enumerators of the folders: lists made in advance.
#pragma once

#include "platform/shell/Places.h"

// Null only when there is no memory; a folder that cannot be read gives an empty one.
IEnumIDList* NewListEnumerator(std::vector<ItemEntry> entries);
IEnumIDList* NewDirectoryEnumerator(const std::string& path, bool remote);
