#include "platform/shell/ShellHooks.h"

#include <cstdlib>

namespace {

// The allocator lives as long as the program: its reference count means nothing.
class HeapAllocator final : public IMalloc {
public:
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the shell's allocator, whose callers free through it
    void* Alloc(SIZE_T cb) override { return std::malloc(cb ? cb : 1); }
    void Free(void* pv) override { std::free(pv); }  // NOLINT(cppcoreguidelines-owning-memory): what Alloc gave
};

HeapAllocator g_heap;
IMalloc* g_allocator = &g_heap;

}

HRESULT SHGetMalloc(IMalloc** ppMalloc)
{
    if (!ppMalloc)
        return E_INVALIDARG;
    *ppMalloc = g_allocator;
    g_allocator->AddRef();
    return S_OK;
}

void SetShellAllocator(IMalloc* allocator) { g_allocator = allocator ? allocator : &g_heap; }
