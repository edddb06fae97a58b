#include "platform/core/Memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {
// A sanitizer's allocator keeps freed blocks for a while, and takes no settings.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSystemAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSystemAllocator = false;
#else
constexpr bool kSystemAllocator = true;
#endif
#else
constexpr bool kSystemAllocator = true;
#endif

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// Resident memory now, in bytes.
std::size_t Resident()
{
    std::size_t pages = 0;
    std::size_t resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Seen by the compiler as used elsewhere, so that it keeps every block and its writes.
void* volatile g_escaped = nullptr;

void* Touched(std::size_t size)
{
    void* block = std::malloc(size);
    std::memset(block, 1, size);
    g_escaped = block;
    return g_escaped;
}
}

// Pictures freed give their memory back, also after a larger one was freed and with small
// blocks made between them that stay: left to itself the allocator would take the later
// pictures from its heap and keep the holes they leave.
TEST(Allocator, FreedPicturesGoBackToTheSystem)
{
    if (!kSystemAllocator)
        GTEST_SKIP() << "the sanitizer's allocator";
    SetUpAllocator();
    std::free(Touched(24 * kMegabyte));
    const std::size_t before = Resident();
    std::vector<void*> pictures;
    std::vector<void*> small;
    for (int i = 0; i < 8; ++i) {
        pictures.push_back(Touched(5 * kMegabyte));
        small.push_back(Touched(1000));
    }
    ASSERT_GE(Resident(), before + 30 * kMegabyte);
    for (void* picture : pictures)
        std::free(picture);
    EXPECT_LT(Resident(), before + 4 * kMegabyte);
    for (void* block : small)
        std::free(block);
}
