// Copying and moving files. Neither ever leaves a half-written file under the target's name.
// Each copy, also that of a move across file systems, is written to a hidden temporary file in
// the target's folder and first removes the temporaries there that killed copies left.
#pragma once

#include "platform/core/Types.h"

// Copies a regular file with its permissions and times. An existing target is replaced only
// when the copy is complete (written to a temporary file in the target's folder and renamed
// into place), and not at all when failIfExists is set.
BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);

// Moves a file; never replaces an existing target. Across file systems the file is copied and
// flushed, and the source is removed only after the copy is whole; when the source cannot be
// removed the copy is taken back and the move fails, so that everything stays as it was.
// When the source's name went away during the copy the move succeeds with the copy; when it
// names another file by then, both files stay and the move fails.
BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);
