#include "platform/core/Memory.h"

#include <malloc.h>
#include <unistd.h>

namespace {
// Pictures, their decode buffers and files read whole are all larger. Left to itself the
// allocator raises this bound after each large free, and the next pictures then come from
// the heap, whose holes it keeps: 30 to 40 MB more after a walk through 24-megapixel photos.
constexpr int kLargestHeapBlock = 1 << 20;
// A heap for each thread keeps what that thread freed (a second heap held 10 MB after Space
// held over 12-megapixel photos, 2 to 5 MB more in all); the threads' few blocks hardly
// make them wait for one.
constexpr int kHeaps = 1;
}

std::uint64_t PhysicalMemory()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

void SetUpAllocator()
{
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_ARENA_MAX, kHeaps);
}
