// The names of a folder's pictures, and the start folder's listed on a thread of its own while
// the display opens, so that the first picture does not wait for a large folder after it.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The folder's path ends in exactly one separator, also when it already ended in one.
CString WithSeparator(const CString& folder);

// A path longer than the system opens is left out, but said, so that a picture or a folder
// does not vanish without a word.
bool FitsPathLimit(const char* path, size_t length);

// Gives found the name of each picture in the folder itself (dir ends in its separator), in
// the order the folder gives them; false when stop, asked between entries, ended the listing.
bool ListPictureNames(const CString& dir, const std::function<bool()>& stop,
                      const std::function<void(const char* name)>& found);

namespace ListingAhead {
// Begins listing folder, a path as the start loads it, without its sub-folders.
void Begin(const CString& folder);

// The paths of folder's pictures in the order of the list, when folder is the one begun:
// waits for them, asking closeRequested between waits, and sets closed when that ends the
// wait. Nothing when another folder or none was begun, or its listing was taken before.
std::optional<CStringArray> Take(const CString& folder, const std::function<bool()>& closeRequested, bool& closed);

// A listing begun and not taken is let go; a thread still busy in it ends on its own.
void Drop();
}
