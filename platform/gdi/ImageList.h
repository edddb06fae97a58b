// Image lists: numbered images of one size (16 x 16 for the tree's icons), 32-bit with an
// alpha channel, built from the program's XPM images and drawn over what is under them.
// Whoever creates a list destroys it; a control that is given one only draws from it.
#pragma once

#include "platform/gdi/Gdi.h"

struct _IMAGELIST;
using HIMAGELIST = _IMAGELIST*;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

// Null for a size that is not positive.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
BOOL ImageList_Destroy(HIMAGELIST himl);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
// Adds an XPM image of the list's size ("None" pixels transparent); its index, or -1 when the
// text cannot be read or the size differs.
int ImageList_AddXpm(HIMAGELIST himl, const char* const* xpm);
// Draws image i with its top-left corner at (x, y); FALSE for an unknown list or index.
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
