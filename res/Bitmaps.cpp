// Bitmaps 138 and 139: the sprocket rows along the top and bottom edges of the preview
// strip's film. Black, with two white holes whose corner pixels are gray.
#include "res/ProgramResources.h"

namespace {
// Top edge: the holes in rows 4 to 11.
const char* const kSprocketsTop[] = {
    "32 14 3 1",
    "k c #000000",
    "w c #FFFFFF",
    "g c #808080",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkgwwwwgkkkkkkkkkkgwwwwgkkkkk",
    "kkkkkwwwwwwkkkkkkkkkkwwwwwwkkkkk",
    "kkkkkwwwwwwkkkkkkkkkkwwwwwwkkkkk",
    "kkkkkwwwwwwkkkkkkkkkkwwwwwwkkkkk",
    "kkkkkwwwwwwkkkkkkkkkkwwwwwwkkkkk",
    "kkkkkwwwwwwkkkkkkkkkkwwwwwwkkkkk",
    "kkkkkwwwwwwkkkkkkkkkkwwwwwwkkkkk",
    "kkkkkgwwwwgkkkkkkkkkkgwwwwgkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
};

// Bottom edge: the holes in rows 2 to 9.
const char* const kSprocketsBottom[] = {
    "32 14 3 1",
    "k c #000000",
    "w c #FFFFFF",
    "g c #808080",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkgwwwwgkkkkkkkkkkgwwwwgkkkkk",
    "kkkkkwwwwwwkkkkkkkkkkwwwwwwkkkkk",
    "kkkkkwwwwwwkkkkkkkkkkwwwwwwkkkkk",
    "kkkkkwwwwwwkkkkkkkkkkwwwwwwkkkkk",
    "kkkkkwwwwwwkkkkkkkkkkwwwwwwkkkkk",
    "kkkkkwwwwwwkkkkkkkkkkwwwwwwkkkkk",
    "kkkkkwwwwwwkkkkkkkkkkwwwwwwkkkkk",
    "kkkkkgwwwwgkkkkkkkkkkgwwwwgkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
};

const BitmapResource kBitmaps[] = {
    {138, kSprocketsTop},
    {139, kSprocketsBottom},
};
}

const BitmapResource* ProgramBitmap(UINT id)
{
    for (const BitmapResource& b : kBitmaps)
        if (b.id == id)
            return &b;
    return nullptr;
}
