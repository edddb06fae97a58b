// The order of folder names: ASCII letters without regard to case, runs of digits as numbers
// (2 before 10), and names that are still equal by their bytes.
#pragma once

#include <string_view>

// Negative when a comes first, 0 only for the same bytes.
int CompareNames(std::string_view a, std::string_view b);
