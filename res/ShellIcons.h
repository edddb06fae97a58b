// The program's images of the shell's small icons, which start-up hands to the shell
// (RegisterShellIcons).
#pragma once

#include "platform/shell/ShellIcons.h"

// ShellIconCount XPM images, in the order of the indexes.
const char* const* const* ProgramShellIcons();
