// The string table. Command texts are a status-bar prompt (empty here), a line break and
// the tooltip.
#include "res/ProgramResources.h"

namespace {
// One row of the table; text points at a string literal, so it stays valid for the whole run.
struct StringEntry {
    UINT id;
    const char* text;
};

// Rows may stand in any order and ids may have gaps, but a repeated id would hide its later row,
// since the search stops at the first match. Texts with %s serve as formats, so the number and
// order of their %s must agree with the arguments given where they are formatted.
const StringEntry kStrings[] = {
    {32773, "\nFull Screen (F11)"},
    {32774, "\nNext Picture"},
    {32775, "\nPrevious Picture"},
    {32776, "\nInfo (F1)"},
    {32777, "Set your display resolution to 640x480 or higher."},
    {32779,
     "\tDisplay pictures:\r\tSelect a folder in the view on the left side.\rHold the Ctrl key when "
     "selecting a folder to\rinclude all pictures in sub directories.\nGo to the previous picture by "
     "pressing \"Backspace\",\rleft arrow key or down arrow key.\nOr use the right/middle mouse button "
     "to display the\rnext/previous picture.\n\tView:\r\tSwitch to full screen by pressing "
     "\"F11\",\rdouble click with the left mouse or by clicking\r\"Full Screen\" in the toolbar.\nHide "
     "or View the file tree by pressing \"F12\",\ror by clicking \"Hide/View file tree\" in the "
     "toolbar.\n\nEnd the App by clicking the black \"X\"\rin the toolbar or by pressing \"ALT+F4\"\n"},
    {32780, "\nHide/View file tree (F12)"},
    {32782, "Help"},
    {32784, "\nStart auto show (Ctrl+A)"},
    {32786, "\nStop auto show (Ctrl+S)"},
    {32787, "uses Independent JPEG Group's JPEG software library release 6b\r"},
    {32788, "File \"%s\" could not be moved to\n\"%s\"."},
    {32790, "24"},
    {32792, "\nDelete selected Picture (Del)"},
    {32793, "Are you sure to remove\n\"%s\" ?"},
    {32794, "File \"%s\" could not be copied to\n\"%s\"."},
    {33000, "File \"%s\" could not be moved to the trash.\nDelete it for good?"},
    {57665, "\nExit (Alt+F4)"},
};
}

// Compares the id with row after row. The pointer returned must not be freed; 32778, for instance,
// matches no row and gives nullptr.
const char* ProgramString(UINT id)
{
    for (const StringEntry& e : kStrings)
        if (e.id == id)
            return e.text;
    return nullptr;
}
