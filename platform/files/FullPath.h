// The full path of a file or folder in the C run-time's manner.
#pragma once

#include <cstddef>

// The absolute path of an existing file or folder, with "." and ".." taken out and every link
// resolved, so that two names of one folder give one path. Written into absPath when it has
// room for maxLength bytes; with a null absPath the result is allocated with malloc and the
// caller frees it. Null when the path does not lead anywhere or does not fit.
char* _fullpath(char* absPath, const char* relPath, std::size_t maxLength);
