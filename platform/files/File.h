// CFile: of the framework's file class only the removal of a file is needed.
#pragma once

#include "platform/core/Exceptions.h"

class CFile {
public:
    // Unlinks the file; throws CFileException when it cannot.
    static void Remove(const char* fileName);
};
