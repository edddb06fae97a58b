// Colours compared as the tests see them after a JPEG round trip or a blend of text edges.
#pragma once

#include "platform/core/Types.h"

// Whether a and b differ by at most tolerance in each of red, green and blue.
bool Near(COLORREF a, COLORREF b, int tolerance = 8);
