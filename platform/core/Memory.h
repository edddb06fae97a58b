// What the machine has to give.
#pragma once

#include <cstdint>

// The physical memory in bytes; 0 when the system does not tell.
std::uint64_t PhysicalMemory();

// Sets the allocator up for pictures of many megabytes, at the program's start before any
// thread: every buffer of a megabyte or more is the system's own and goes back to it when
// freed, and the decoding threads share the program's heap rather than keeping one each.
void SetUpAllocator();
