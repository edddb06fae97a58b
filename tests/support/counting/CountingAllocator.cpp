/*
 * Replaced allocation operators pass through one malloc/free pair that keeps a running total of
 * live bytes and its high-water mark. The measuring function restarts the mark at the current
 * total, runs the work and returns the rise.
 */
#include "tests/support/counting/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {
std::atomic<std::size_t> g_liveBytes{0};
std::atomic<std::size_t> g_peakBytes{0};

void* Allocate(std::size_t size)
{
    // malloc(0) may return null, which operator new would report as bad_alloc.
    void* p = std::malloc(size ? size : 1);
    if (p) {
        const std::size_t live = g_liveBytes += malloc_usable_size(p);
        std::size_t peak = g_peakBytes;
        // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
        // mark.
        while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
        }
    }
    return p;
}

// Out of line, so that the compiler does not pair this free() with operator new and warn.
[[gnu::noinline]] void Release(void* p)
{
    if (p) {
        // The size must be read while the block is still allocated.
        g_liveBytes -= malloc_usable_size(p);
        std::free(p);
    }
}
}

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

std::size_t PeakAllocatedDuring(const std::function<void()>& work)
{
    const std::size_t before = g_liveBytes;
    // Overwrites the shared mark, so calls must not nest or overlap.
    g_peakBytes = before;
    work();
    return g_peakBytes - before;
}
