#include "platform/shell/NameOrder.h"

#include "platform/core/String.h"

#include <algorithm>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Sign(int v) { return (v > 0) - (v < 0); }

// Compares the digit runs that start at a[i] and b[j] by value, whatever their length, and
// moves both past them.
int CompareNumbers(std::string_view a, size_t& i, std::string_view b, size_t& j)
{
    while (i < a.size() && a[i] == '0' && i + 1 < a.size() && IsDigit(a[i + 1]))
        ++i;
    while (j < b.size() && b[j] == '0' && j + 1 < b.size() && IsDigit(b[j + 1]))
        ++j;
    size_t startA = i, startB = j;
    while (i < a.size() && IsDigit(a[i]))
        ++i;
    while (j < b.size() && IsDigit(b[j]))
        ++j;
    if (i - startA != j - startB)
        return i - startA < j - startB ? -1 : 1;
    // Runs of one length: the first digit that differs decides. Sorting compares thousands of
    // short runs, for which a loop beats a call.
    for (size_t k = 0; k < i - startA; ++k)
        if (a[startA + k] != b[startB + k])
            return a[startA + k] < b[startB + k] ? -1 : 1;
    return 0;
}

}

int CompareNames(std::string_view a, std::string_view b)
{
    // Sibling names often share a long start: its bytes order nothing, save for a digit run
    // that it ends inside, which is compared whole from where it begins.
    size_t i = 0;
    size_t shorter = std::min(a.size(), b.size());
    while (i < shorter && a[i] == b[i])
        ++i;
    while (i > 0 && IsDigit(a[i - 1]))
        --i;
    size_t j = i;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            if (int order = CompareNumbers(a, i, b, j))
                return order;
            continue;
        }
        unsigned char ca = static_cast<unsigned char>(AsciiLower(a[i]));
        unsigned char cb = static_cast<unsigned char>(AsciiLower(b[j]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return Sign(a.compare(b));
}
