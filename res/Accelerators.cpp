// Accelerator table 128: the command keys, handled before any pane sees them.
#include "res/ProgramResources.h"

#include <iterator>

namespace {
const AcceleratorEntry kEntries[] = {
    {FVIRTKEY | FCONTROL, 'A', 32784},  // start the automatic show
    {FVIRTKEY | FCONTROL, 'S', 32786},  // stop it
    {FVIRTKEY, 0x2E, 32792},            // Delete: delete the picture
    {FVIRTKEY, 0x70, 32776},            // F1: info
    {FVIRTKEY, 0x7A, 32773},            // F11: full screen
    {FVIRTKEY, 0x7B, 32780},            // F12: hide or show the tree
};

const AcceleratorResource kTable = {128, kEntries, static_cast<int>(std::size(kEntries))};
}

const AcceleratorResource* ProgramAccelerators(UINT id) { return id == kTable.id ? &kTable : nullptr; }
