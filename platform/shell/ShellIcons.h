// The system image list: the shell's 16 x 16 small icons, by index. The images are ours, drawn
// as XPM in res/.
#pragma once

#include "platform/shell/Shell.h"

enum ShellIcon : int {
    ShellIconFolder,
    ShellIconOpenFolder,
    ShellIconHome,
    ShellIconDesktop,
    ShellIconPictures,
    ShellIconComputer,
    ShellIconDrive,
    ShellIconNetwork,
    ShellIconCount
};

constexpr int kShellIconSize = 16;

// The XPM text of icon index (0 to ShellIconCount - 1).
const char* const* ShellIconImage(int index);
// The handle that SHGetFileInfoA gives for the system image list; never 0. The list belongs
// to the shell: nobody destroys it.
HIMAGELIST ShellSystemImageList();
