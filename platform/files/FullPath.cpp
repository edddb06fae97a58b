/*
 * Resolves a path with realpath and hands back either the malloc'd string itself or a copy in the
 * caller's buffer.
 */
#include "platform/files/FullPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

char* _fullpath(char* absPath, const char* relPath, std::size_t maxLength)
{
    char* resolved = realpath(relPath, nullptr);
    if (!resolved || !absPath)
        return resolved;
    const std::size_t length = std::strlen(resolved);
    char* result = nullptr;
    // Strictly less leaves room for the terminating zero: 7 characters need 8.
    if (length < maxLength) {
        std::memcpy(absPath, resolved, length + 1);
        result = absPath;
    } else {
        errno = ERANGE;
    }
    std::free(resolved);  // NOLINT(cppcoreguidelines-owning-memory): realpath's result is malloc'd
    return result;
}
