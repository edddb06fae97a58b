// Toolbar 128: nine 16 x 15 images in the order of the buttons that use them.
#include "res/ProgramResources.h"

#include <iterator>

namespace {
// Full screen: a frame with arrows to its corners.
const char* const kFullscreen[] = {
    "16 15 3 1",
    ". c None",
    "k c #000000",
    "b c #0050B0",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbbbbbbbbbbbbk.",
    ".kbkkk....kkkbk.",
    ".kbkk......kkbk.",
    ".kbk.k....k.kbk.",
    ".kb...k..k...bk.",
    ".kb..........bk.",
    ".kb...k..k...bk.",
    ".kbk.k....k.kbk.",
    ".kbkk......kkbk.",
    ".kbkkk....kkkbk.",
    ".kbbbbbbbbbbbbk.",
    ".kkkkkkkkkkkkkk.",
    "................",
};

// Folder tree.
const char* const kTree[] = {
    "16 15 3 1",
    ". c None",
    "k c #000000",
    "y c #E8C040",
    "................",
    ".yyyy...........",
    ".yyyyy..........",
    ".kk.............",
    ".k..............",
    ".k..yyyy........",
    ".kkkyyyyy.......",
    ".k..............",
    ".k..yyyy........",
    ".kkkyyyyy.......",
    "....k...........",
    "....k..yyyy.....",
    "....kkkyyyyy....",
    "................",
    "................",
};

// Info.
const char* const kInfo[] = {
    "16 15 3 1",
    ". c None",
    "b c #0050B0",
    "w c #FFFFFF",
    "................",
    ".....bbbbbb.....",
    "...bbbbbbbbbb...",
    "..bbbbbwwbbbbb..",
    "..bbbbbwwbbbbb..",
    ".bbbbbbbbbbbbbb.",
    ".bbbbbwwwbbbbbb.",
    ".bbbbbbwwbbbbbb.",
    ".bbbbbbwwbbbbbb.",
    ".bbbbbbwwbbbbbb.",
    "..bbbbbwwbbbbb..",
    "..bbbbwwwwbbbb..",
    "...bbbbbbbbbb...",
    ".....bbbbbb.....",
    "................",
};

// Delete: a waste bin.
const char* const kDelete[] = {
    "16 15 4 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #A0A0A0",
    "................",
    "......kkkk......",
    "..kkkkkkkkkkkk..",
    "..kkkkkkkkkkkk..",
    "...kggggggggk...",
    "...kgwgwgwgwk...",
    "...kgwgwgwgwk...",
    "...kgwgwgwgwk...",
    "...kgwgwgwgwk...",
    "...kgwgwgwgwk...",
    "...kgwgwgwgwk...",
    "...kgwgwgwgwk...",
    "...kggggggggk...",
    "....kkkkkkkk....",
    "................",
};

// Start the automatic show.
const char* const kStart[] = {
    "16 15 3 1",
    ". c None",
    "k c #000000",
    "G c #00A000",
    "................",
    "....kk..........",
    "....kGk.........",
    "....kGGk........",
    "....kGGGk.......",
    "....kGGGGk......",
    "....kGGGGGk.....",
    "....kGGGGGGk....",
    "....kGGGGGk.....",
    "....kGGGGk......",
    "....kGGGk.......",
    "....kGGk........",
    "....kGk.........",
    "....kk..........",
    "................",
};

// Stop the automatic show.
const char* const kStop[] = {
    "16 15 3 1",
    ". c None",
    "k c #000000",
    "R c #D00000",
    "................",
    "................",
    "...kkkkkkkkkk...",
    "...kRRRRRRRRk...",
    "...kRRRRRRRRk...",
    "...kRRRRRRRRk...",
    "...kRRRRRRRRk...",
    "...kRRRRRRRRk...",
    "...kRRRRRRRRk...",
    "...kRRRRRRRRk...",
    "...kRRRRRRRRk...",
    "...kkkkkkkkkk...",
    "................",
    "................",
    "................",
};

// Previous picture.
const char* const kPrevious[] = {
    "16 15 3 1",
    ". c None",
    "k c #000000",
    "b c #0050B0",
    "................",
    ".......k........",
    "......kk........",
    ".....kbk........",
    "....kbbkkkkkkk..",
    "...kbbbbbbbbbk..",
    "..kbbbbbbbbbbk..",
    ".kbbbbbbbbbbbk..",
    "..kbbbbbbbbbbk..",
    "...kbbbbbbbbbk..",
    "....kbbkkkkkkk..",
    ".....kbk........",
    "......kk........",
    ".......k........",
    "................",
};

// Next picture.
const char* const kNext[] = {
    "16 15 3 1",
    ". c None",
    "k c #000000",
    "b c #0050B0",
    "................",
    "........k.......",
    "........kk......",
    "........kbk.....",
    "..kkkkkkkbbk....",
    "..kbbbbbbbbbk...",
    "..kbbbbbbbbbbk..",
    "..kbbbbbbbbbbbk.",
    "..kbbbbbbbbbbk..",
    "..kbbbbbbbbbk...",
    "..kkkkkkkbbk....",
    "........kbk.....",
    "........kk......",
    "........k.......",
    "................",
};

// Exit: a black X.
const char* const kExit[] = {
    "16 15 2 1",
    ". c None",
    "k c #000000",
    "................",
    ".kk..........kk.",
    ".kkk........kkk.",
    "..kkk......kkk..",
    "...kkk....kkk...",
    "....kkk..kkk....",
    ".....kkkkkk.....",
    "......kkkk......",
    ".....kkkkkk.....",
    "....kkk..kkk....",
    "...kkk....kkk...",
    "..kkk......kkk..",
    ".kkk........kkk.",
    ".kk..........kk.",
    "................",
};

// Each image belongs to one non-zero entry of kCommands, counted without the separators:
// kFullscreen is image 0 for 32773, kTree is image 1 for 32780 although that command stands at
// position 2, and kExit is image 8 for 57665 at position 14. A button added in the middle
// therefore needs its image at the matching place, or the later buttons show the wrong pictures.
// CMainFrame::UpdateStartStopButton sets its button's picture by number, through kStartImage and
// kStopImage, so these have to agree with the places of kStart and kStop here.
const char* const* const kImages[] = {kFullscreen, kTree, kInfo, kDelete, kStart, kStop, kPrevious, kNext, kExit};

// Commands by position; 0 is a separator.
const UINT kCommands[] = {32773, 0, 32780, 0, 32776, 0, 32792, 0, 32784, 32786, 0, 32775, 32774, 0, 57665};

// The values after the id are the width and height of one image, and they must match the "16 15"
// that opens each XPM. The two counts differ on purpose: kCommands has 15 entries, of which 6 are
// separators, and the remaining 9 are the buttons that kImages serves. Both are taken from the
// arrays here because the stored pointers carry no length, so adding an entry to either array
// updates its count by itself.
const ToolbarResource kToolbar = {128, 16, 15, kCommands, static_cast<int>(std::size(kCommands)),
                                  kImages, static_cast<int>(std::size(kImages))};
}

// Only 128 finds the toolbar; another id, such as 138 of the sprocket bitmap, gives null. The
// accelerator table also has the number 128, which causes no clash because each kind of resource
// has its own lookup function and ids need to be unique only within a kind. The result points to
// constant data that lives as long as the program, so the caller may keep it but must not free it.
const ToolbarResource* ProgramToolbar(UINT id) { return id == kToolbar.id ? &kToolbar : nullptr; }
