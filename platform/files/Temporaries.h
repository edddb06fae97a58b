// Hidden temporary files that a writer makes beside the file it writes and renames into place
// once they are whole. A writer holds a lock on its temporary while the temporary is there,
// so that one left by a writer that was killed can be told from one still being written.
#pragma once

#include <string>
#include <string_view>

// Whether name is one that mkstemp makes from prefix followed by "XXXXXX".
bool IsMadeFrom(std::string_view name, std::string_view prefix);

// Takes the lock that marks an open temporary as still being written; false when it cannot.
bool LockTemporary(int fd);

// Removes the temporaries in a folder, named as isTemporary tells, that are older than a
// minute (one just made may not be locked yet) and that no writer holds locked.
void RemoveAbandonedTemporaries(const std::string& folder, bool (*isTemporary)(std::string_view name));
