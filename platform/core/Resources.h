// The program's resources, numbered as the framework numbers them. The tables live in
// res/; the platform finds them through these functions.
#pragma once

#include "platform/core/Types.h"

// Text of string-table entry id, or null when there is none.
const char* FindStringResource(UINT id);

// A colour image as XPM text (one string a line, as in an .xpm file).
struct BitmapResource {
    UINT id;
    const char* const* xpm;
};
const BitmapResource* FindBitmapResource(UINT id);

// A monochrome cursor of width x height cells: '#' black, 'o' white, any other character
// transparent.
struct CursorResource {
    UINT id;
    int width;
    int height;
    int hotX;
    int hotY;
    const char* const* rows;
};
const CursorResource* FindCursorResource(UINT id);
