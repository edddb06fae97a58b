/*
 * Compares two colours channel by channel; a difference equal to the tolerance still passes.
 */
#include "tests/support/Colours.h"

#include <cstdlib>

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
