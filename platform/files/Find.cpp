/*
 * Lists the entries of a folder that match a pattern, through a handle that is a pointer to a
 * heap-allocated FindState. _findfirst splits the path, opens the folder and returns the first
 * match; _findnext continues from the folder stream's position, and _findclose frees the state. A
 * pattern without wildcards is looked up directly and yields one entry. Each successful _findfirst
 * needs one _findclose, after which the handle must not be used.
 */
#include "platform/files/Find.h"

#include "platform/core/String.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

// Fill copies names with an unchecked strcpy, which relies on this for names that come from a
// listing.
static_assert(sizeof(dirent::d_name) <= sizeof(_finddata_t::name), "every name of a folder fits");

namespace {

// Owns the open folder stream, so deleting the state closes it. Copying is forbidden because two
// owners would close the same stream twice.
struct FindState {
    explicit FindState(std::string namePattern) : pattern(std::move(namePattern)) {}
    ~FindState()
    {
        if (dir)
            closedir(dir);
    }
    FindState(const FindState&) = delete;
    FindState& operator=(const FindState&) = delete;

    DIR* dir = nullptr;  // null when the pattern names one entry
    std::string pattern;
    std::uint64_t device = 0;  // the folder's
    std::uint64_t inode = 0;
};

bool HasWildcard(const std::string& pattern) { return pattern.find_first_of("*?") != std::string::npos; }

// Wildcards match without regard to the case of ASCII letters, as the run-time's do.
bool Matches(const char* pattern, const char* name)
{
    // Remembers the last star and where its match began, so a mismatch can let that star take one
    // more character. With "*.jpg" and "a.b.jpg", the first dot matches but j fails against b; the
    // scan resumes at b and succeeds from the second dot. Earlier stars never need another try.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && AsciiLower(*pattern) == AsciiLower(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

// Matches would demand a dot in the name for "*.*", so a name such as "README" is let through
// here.
bool MatchesEveryName(const std::string& pattern) { return pattern == "*" || pattern == "*.*"; }

unsigned AttributesOf(bool folder, bool regular, const char* name)
{
    // The kind is one of three, and a leading dot adds the hidden bit to it: a folder ".cache"
    // gets _A_SUBDIR | _A_HIDDEN.
    unsigned attrib = folder ? _A_SUBDIR : regular ? _A_NORMAL : _A_SYSTEM;
    if (name[0] == '.')
        attrib |= _A_HIDDEN;
    return attrib;
}

void Fill(_finddata_t* fileinfo, unsigned attrib, const char* name, std::uint64_t device, std::uint64_t inode)
{
    fileinfo->attrib = attrib;
    std::strcpy(fileinfo->name, name);
    fileinfo->device = device;
    fileinfo->inode = inode;
}

void Describe(const struct stat& st, const char* name, _finddata_t* fileinfo)
{
    Fill(fileinfo, AttributesOf(S_ISDIR(st.st_mode), S_ISREG(st.st_mode), name), name,
         static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
}

// The folder's listing tells the kind of most entries, and "." is the folder itself. Links and
// entries of unknown kind are looked up (a dangling link then fails and is passed over), and
// so are folders, whose identity the listing gives wrongly for a mount point; ".." is not, as
// no scan goes up (its identity is wrong at the root of a mount). A fifo or a device is never
// opened.
bool Describe(const FindState& state, const dirent& entry, _finddata_t* fileinfo)
{
    if (std::strcmp(entry.d_name, ".") == 0) {
        Fill(fileinfo, _A_SUBDIR | _A_HIDDEN, entry.d_name, state.device, state.inode);
        return true;
    }
    if (std::strcmp(entry.d_name, "..") == 0) {
        Fill(fileinfo, _A_SUBDIR | _A_HIDDEN, entry.d_name, state.device, static_cast<std::uint64_t>(entry.d_ino));
        return true;
    }
    if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN || entry.d_type == DT_DIR) {
        struct stat st;
        // The flags are 0, so a link is followed and reported with the kind and identity of what
        // it leads to. The name is resolved against the open folder, not the working directory.
        if (fstatat(dirfd(state.dir), entry.d_name, &st, 0) != 0)
            return false;
        Describe(st, entry.d_name, fileinfo);
        return true;
    }
    // Links, folders and unknown kinds were handled above, so this entry is either a regular file
    // or a special one, and no stat call is spent on it.
    Fill(fileinfo, AttributesOf(false, entry.d_type == DT_REG, entry.d_name), entry.d_name, state.device,
         static_cast<std::uint64_t>(entry.d_ino));
    return true;
}

bool ReadNext(FindState& state, _finddata_t* fileinfo)
{
    bool everyName = MatchesEveryName(state.pattern);
    while (dirent* entry = readdir(state.dir)) {
        // The name is tested before Describe, so entries that do not match cost no lookup.
        if (!everyName && !Matches(state.pattern.c_str(), entry->d_name))
            continue;
        if (Describe(state, *entry, fileinfo))
            return true;
    }
    return false;
}

FindState* StateOf(std::intptr_t handle) { return reinterpret_cast<FindState*>(handle); }

}

std::intptr_t _findfirst(const char* searchPattern, _finddata_t* fileinfo)
{
    std::string search = searchPattern ? searchPattern : "";
    size_t slash = search.rfind('/');
    std::string folder = slash == std::string::npos ? "." : search.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? search : search.substr(slash + 1);
    if (pattern.empty()) {
        errno = ENOENT;
        return -1;
    }

    if (!HasWildcard(pattern)) {
        struct stat st;
        // The name comes from the caller here, not from a listing, so its length is checked, with
        // >= to leave room for the terminator.
        if (pattern.size() >= sizeof(fileinfo->name)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        if (stat(search.c_str(), &st) != 0)
            return -1;
        Describe(st, pattern.c_str(), fileinfo);
        // The state has no folder stream, which makes the next _findnext report the end with
        // ENOENT.
        return reinterpret_cast<std::intptr_t>(new FindState(pattern));
    }

    auto state = std::make_unique<FindState>(pattern);
    state->dir = opendir(folder.c_str());
    struct stat st;
    if (!state->dir || fstat(dirfd(state->dir), &st) != 0)
        return -1;
    // The folder's identity must be set before the first ReadNext, because Describe copies it into
    // the results.
    state->device = static_cast<std::uint64_t>(st.st_dev);
    state->inode = static_cast<std::uint64_t>(st.st_ino);
    if (!ReadNext(*state, fileinfo)) {
        errno = ENOENT;
        return -1;
    }
    // Ownership passes to the caller only now; on the failing returns above, the unique_ptr frees
    // the state and closes the folder.
    return reinterpret_cast<std::intptr_t>(state.release());
}

int _findnext(std::intptr_t handle, _finddata_t* fileinfo)
{
    // -1 is what a failed _findfirst returns, and 0 would be a null state; neither may be
    // dereferenced.
    if (handle == -1 || handle == 0) {
        errno = EINVAL;
        return -1;
    }
    FindState* state = StateOf(handle);
    if (!state->dir || !ReadNext(*state, fileinfo)) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

int _findclose(std::intptr_t handle)
{
    if (handle == -1 || handle == 0) {
        errno = EINVAL;
        return -1;
    }
    delete StateOf(handle);  // NOLINT(cppcoreguidelines-owning-memory): a find handle is its state, made by _findfirst
    return 0;
}
