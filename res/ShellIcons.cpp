// The shell's small icons, 16 x 16, in the order of their indexes in the system image list.
#include "res/ShellIcons.h"

#include <iterator>

namespace {
// A closed folder.
const char* const kFolder[] = {
    "16 16 4 1",
    ". c None",
    "k c #806020",
    "y c #F0C850",
    "l c #F8E090",
    "................",
    "................",
    "................",
    ".kkkkk..........",
    "klllllk.........",
    "kllllllkkkkkkkk.",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
};

// An open folder: the front leans forward.
const char* const kOpenFolder[] = {
    "16 16 4 1",
    ". c None",
    "k c #806020",
    "y c #F0C850",
    "l c #F8E090",
    "................",
    "................",
    "................",
    ".kkkkk..........",
    "klllllk.........",
    "kllllllkkkkkkk..",
    "klllllllllllllk.",
    "kll.kkkkkkkkkkkk",
    "klkyyyyyyyyyyyyk",
    "klkyyyyyyyyyyyk.",
    "kkyyyyyyyyyyyyk.",
    "kkyyyyyyyyyyyk..",
    "kyyyyyyyyyyyyk..",
    ".kkkkkkkkkkkk...",
    "................",
    "................",
};

// A house with a red roof.
const char* const kHome[] = {
    "16 16 5 1",
    ". c None",
    "k c #402010",
    "r c #C03020",
    "w c #F0E8D0",
    "b c #8050A0",
    "................",
    ".......kk.......",
    "......krrk......",
    ".....krrrrk.....",
    "....krrrrrrk....",
    "...krrrrrrrrk...",
    "..krrrrrrrrrrk..",
    ".krrrrrrrrrrrrk.",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwkkkwwwwwk..",
    "..kwwkbkwkkkwk..",
    "..kwwkbkwkbkwk..",
    "..kwwkbkwkkkwk..",
    "..kkkkkkkkkkkk..",
    "................",
};

// A screen showing a blue desktop.
const char* const kDesktop[] = {
    "16 16 4 1",
    ". c None",
    "k c #202020",
    "b c #3070D0",
    "g c #A0A0A0",
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kkkkkkkkkkkkkk.",
    "......kggk......",
    "......kggk......",
    "....kkkkkkkk....",
    "................",
    "................",
};

// A framed picture of a hill under the sun.
const char* const kPictures[] = {
    "16 16 6 1",
    ". c None",
    "k c #503010",
    "s c #90C8F0",
    "y c #F8D020",
    "g c #40A040",
    "w c #FFFFFF",
    "................",
    "................",
    "kkkkkkkkkkkkkkkk",
    "kwwwwwwwwwwwwwwk",
    "kwssssssssssyywk",
    "kwssssssssssyywk",
    "kwsssssssssssswk",
    "kwsssgsssssssswk",
    "kwssgggssssssswk",
    "kwsgggggsssgggwk",
    "kwggggggggggggwk",
    "kwggggggggggggwk",
    "kwwwwwwwwwwwwwwk",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
};

// A monitor on a base.
const char* const kComputer[] = {
    "16 16 5 1",
    ". c None",
    "k c #202020",
    "g c #C0C0C0",
    "c c #40B0B0",
    "d c #808080",
    "................",
    "..kkkkkkkkkkkk..",
    "..kggggggggggk..",
    "..kgkkkkkkkkgk..",
    "..kgkcccccckgk..",
    "..kgkcccccckgk..",
    "..kgkcccccckgk..",
    "..kgkcccccckgk..",
    "..kgkkkkkkkkgk..",
    "..kggggggggggk..",
    "..kkkkkkkkkkkk..",
    "......kddk......",
    "..kkkkkkkkkkkk..",
    "..kggggggggddk..",
    "..kkkkkkkkkkkk..",
    "................",
};

// A disk drive with its green light.
const char* const kDrive[] = {
    "16 16 5 1",
    ". c None",
    "k c #202020",
    "g c #C0C0C0",
    "d c #808080",
    "l c #20E020",
    "................",
    "................",
    "................",
    "................",
    "................",
    "..kkkkkkkkkkkk..",
    ".kggggggggggggk.",
    ".kggggggggggggk.",
    ".kddddddddddddk.",
    ".kgggggggggglgk.",
    ".kggggggggggggk.",
    "..kkkkkkkkkkkk..",
    "................",
    "................",
    "................",
    "................",
};

// A globe with its lines.
const char* const kNetwork[] = {
    "16 16 4 1",
    ". c None",
    "k c #103060",
    "b c #4090E0",
    "g c #60C060",
    "................",
    ".....kkkkkk.....",
    "...kkbbkbbbkk...",
    "..kbbbbkbbggbk..",
    "..kggbbkbgggbk..",
    ".kgggbbkbbggbbk.",
    ".kkkkkkkkkkkkkk.",
    ".kbbgggkbbbbbbk.",
    ".kbbgggkbbbggbk.",
    ".kkkkkkkkkkkkkk.",
    ".kbbbbbkbbgggbk.",
    "..kbbbbkbbggbk..",
    "..kbbbbkbbbbbk..",
    "...kkbbkbbbkk...",
    ".....kkkkkk.....",
    "................",
};

// The position in this array is the icon's index: kFolder is 0, kOpenFolder 1, and so on to
// kNetwork at 7. Two swapped entries still compile, but each index then yields the other's
// picture, so a new icon goes in at the place of its index. Each element has decayed to a pointer
// to its first string and no longer carries a length; a reader works it out from the header
// string. For kHome, "16 16 5 1" means 16 columns, 16 rows, 5 colours and one character per pixel,
// so 1 + 5 + 16 = 22 strings.
const char* const* const kIcons[] = {kFolder, kOpenFolder, kHome, kDesktop, kPictures, kComputer, kDrive, kNetwork};
// ProgramShellIcons returns a bare pointer, so ShellIconCount is the bound its caller has to go
// by; with fewer images here, a loop up to that count would read past the end. The check stops the
// build when an index is added without its image, or the reverse. It compares numbers only, so a
// wrong order passes.
static_assert(std::size(kIcons) == ShellIconCount, "one image for every icon");
}

// The array decays to a pointer to its first element, so the result is never null and stays valid
// for the whole run; the caller must not free it. The first subscript picks the icon and must stay
// below ShellIconCount, the second picks a string of its XPM: [4][0] is the header of kPictures,
// "16 16 6 1", [4][1] to [4][6] are its colours and [4][7] is the top row of pixels.
const char* const* const* ProgramShellIcons() { return kIcons; }
