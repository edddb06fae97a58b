// The framework's exceptions. They are thrown by value and caught by reference.
#pragma once

#include "platform/core/String.h"

#include <exception>

class CException : public std::exception {
public:
    const char* what() const noexcept override { return "framework exception"; }
};

class CMemoryException : public CException {
public:
    // Returning a literal means that reporting the failure needs no memory itself.
    const char* what() const noexcept override { return "out of memory"; }
};

class CFileException : public CException {
public:
    enum Cause { none, genericException, fileNotFound, badPath, accessDenied, removeCurrentDir, sharingViolation };

    // The name is copied, so the caller's buffer need not outlive the throw; a null name becomes
    // an empty one.
    CFileException(int cause = none, int osError = 0, const char* fileName = "")
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
    {}

    // The text is the same for each cause; handlers that need details read the members below.
    const char* what() const noexcept override { return "file exception"; }

    int m_cause;
    int m_lOsError;
    CString m_strFileName;
};

// Being noreturn, both functions may end a branch of a function that returns a value.
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowFileException(int cause, int osError, const char* fileName);
