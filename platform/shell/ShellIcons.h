// The system image list: the shell's 16 x 16 small icons, by index. The images are the
// program's (res/), which it hands over at start-up.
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

// images: the XPM text of each icon, ShellIconCount of them in the order of the indexes.
void RegisterShellIcons(const char* const* const* images);
// The XPM text of icon index; null for an index out of range or before the images are given.
const char* const* ShellIconImage(int index);
// The handle that SHGetFileInfoA gives for the system image list: an image list of the
// drawing layer holding the images given, made when first asked for; never 0. The list
// belongs to the shell: nobody else destroys it.
HIMAGELIST ShellSystemImageList();
