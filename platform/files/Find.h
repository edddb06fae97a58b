// Directory enumeration in the C run-time's manner: _findfirst, _findnext, _findclose.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

// The longest path the system opens, in bytes without the terminating zero.
constexpr std::size_t kLongestPath = PATH_MAX - 1;

constexpr unsigned _A_NORMAL = 0x00;
constexpr unsigned _A_HIDDEN = 0x02;
constexpr unsigned _A_SYSTEM = 0x04;
constexpr unsigned _A_SUBDIR = 0x10;

// Only what the folder's listing tells without a look at each file: a look costs several times
// the listing itself, so sizes, times and write permission are not reported.
struct _finddata_t {
    unsigned attrib;
    char name[260];
    // Identity of what the entry leads to (a link's target), so that a recursive scan can
    // tell a folder it has already entered.
    std::uint64_t device;
    std::uint64_t inode;
};

// searchPattern is a folder path ending in "/" (or nothing, for the current folder) followed by a
// name pattern: "*" and "?" are wildcards, and "*.*" matches every name, with or without a dot;
// a pattern without wildcards finds that one entry. Returns a handle and the first entry, or
// -1 when the folder cannot be read or nothing matches.
// Hidden: the name begins with "."; system: neither a regular file nor a folder (never opened).
// A link counts as what it points to; a dangling link is not reported.
std::intptr_t _findfirst(const char* searchPattern, _finddata_t* fileinfo);
// 0 and the next entry, or -1 after the last one.
int _findnext(std::intptr_t handle, _finddata_t* fileinfo);
int _findclose(std::intptr_t handle);

// Closes an enumeration also when an exception leaves the scan.
class FindHandle {
public:
    FindHandle(const char* search, _finddata_t* entry) : m_handle(_findfirst(search, entry)) {}
    ~FindHandle()
    {
        if (m_handle != -1)
            _findclose(m_handle);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    bool IsOpen() const { return m_handle != -1; }
    bool Next(_finddata_t* entry) { return _findnext(m_handle, entry) == 0; }

private:
    std::intptr_t m_handle;
};
