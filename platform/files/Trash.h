// Moving a file to the desktop's trash, where the file manager lists it and can restore it:
// the home trash for files on the home file system, the volume's own trash otherwise.
#pragma once

enum class TrashResult {
    Trashed,
    NoTrash,  // no trash can take the file (a read-only volume, a trash that cannot be made)
    Missing,  // the file is not there
};

TrashResult MoveToTrash(const char* fileName);
