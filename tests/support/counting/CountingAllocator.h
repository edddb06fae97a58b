// Every allocation of the program made through operator new, counted: a program that links
// this replaces the allocation operators, which is why it is no part of the shared helpers.
#pragma once

#include <cstddef>
#include <functional>

// The most bytes allocated at once during work beyond those allocated when it began.
std::size_t PeakAllocatedDuring(const std::function<void()>& work);
