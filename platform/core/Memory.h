// What the machine has to give.
#pragma once

#include <cstdint>

// The physical memory in bytes; 0 when the system does not tell.
std::uint64_t PhysicalMemory();
