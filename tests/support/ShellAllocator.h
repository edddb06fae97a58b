// The shell's allocator for one test: it counts the blocks it hands out and can be told to
// fail, and is put back to the shell's own when the test ends.
#pragma once

#include "platform/shell/ShellHooks.h"

#include <cstdlib>

class TestShellAllocator final : public IMalloc {
public:
    TestShellAllocator() { SetShellAllocator(this); }
    ~TestShellAllocator() { SetShellAllocator(nullptr); }
    TestShellAllocator(const TestShellAllocator&) = delete;
    TestShellAllocator& operator=(const TestShellAllocator&) = delete;

    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override { return --m_references; }
    void* Alloc(SIZE_T cb) override
    {
        if (m_allowed == 0)
            return nullptr;
        if (m_allowed > 0)
            --m_allowed;
        ++m_live;
        return std::malloc(cb ? cb : 1);
    }
    void Free(void* pv) override
    {
        if (pv)
            --m_live;
        std::free(pv);
    }

    // After this many more allocations every one fails; -1 never.
    void FailAfter(int allocations) { m_allowed = allocations; }
    // Blocks handed out and not yet freed.
    int Live() const { return m_live; }
    // References taken and not yet released.
    ULONG References() const { return m_references; }

private:
    ULONG m_references = 0;
    int m_allowed = -1;
    int m_live = 0;
};
