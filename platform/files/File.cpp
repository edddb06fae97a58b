/*
 * Unlinks a file and turns a failure into an exception that carries both a general cause and the
 * system's own error number.
 */
#include "platform/files/File.h"

#include <cerrno>

#include <unistd.h>

namespace {

int CauseOf(int error)
{
    switch (error) {
    case ENOENT:
        return CFileException::fileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return CFileException::accessDenied;
    case ENOTDIR:
    case ENAMETOOLONG:
        return CFileException::badPath;
    case EBUSY:
        return CFileException::sharingViolation;
    default:
        return CFileException::genericException;
    }
}

}

void CFile::Remove(const char* fileName)
{
    // errno is read only after the failure, before another system call can change it.
    if (unlink(fileName) != 0)
        AfxThrowFileException(CauseOf(errno), errno, fileName);
}
