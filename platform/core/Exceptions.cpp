/*
 * Functions that throw, for callers that write no throw themselves.
 */
#include "platform/core/Exceptions.h"

void AfxThrowMemoryException() { throw CMemoryException(); }

void AfxThrowFileException(int cause, int osError, const char* fileName)
{
    throw CFileException(cause, osError, fileName);
}
