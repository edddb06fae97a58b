// What tests put in place of the shell's sources: its allocator and the mount table.
#pragma once

#include "platform/shell/Shell.h"

// SHGetMalloc hands out this allocator from now on; null puts the shell's own back. The
// caller keeps it alive while it is in place.
void SetShellAllocator(IMalloc* allocator);
// The mount table is read from this file (in the format of /proc/self/mounts); null reads the
// process's own again.
void SetMountTableFile(const char* path);
